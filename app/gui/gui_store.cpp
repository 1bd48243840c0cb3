/*
 * Connects the program store's colour, clipboard, mail and print commands to the window's terminal
 * view and the desktop. The colour, copy and print commands do nothing while no view is attached.
 * Mail is sent even without a view, but a failure is shown, as an ERROR line on the terminal, only
 * when one is attached.
 */
#include "app/gui/gui_store.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/gui/mail.h"
#include "app/gui/printing.h"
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

bool GuiStore::CanSendMail() {
  return ::CanSendMail();
}

void GuiStore::SendMail(const std::string& subject, const std::string& body) {
  QString error = ::SendMail({QString::fromStdString(subject), QString::fromStdString(body), {}});
  if (!error.isEmpty() && view) view->Print("ERROR: " + error.toStdString() + "\n");
}

void GuiStore::PrintTerminal(Interpreter&) {
  if (!view) return;
  // The whole terminal text is printed under the title Brindle, and a non-empty result is reported
  // as mail errors are.
  QString error = PrintText(window, QStringLiteral("Brindle"), QString::fromStdString(view->TerminalText()));
  if (!error.isEmpty()) view->Print("ERROR: " + error.toStdString() + "\n");
}
