#include "app/gui/gui_store.h"

#include <QClipboard>
#include <QGuiApplication>

#include "terminal/tty_view.h"

void GuiStore::ResetTerminalColors(Interpreter&) {
  if (view) view->ResetColors();
}

void GuiStore::CopyToClipboard(Interpreter&, int32_t what) {
  // The view puts its text or its composed layer on the clipboard through its host.
  if (view) view->CopyToClipboard(what == 1);
}

std::string GuiStore::ClipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}
