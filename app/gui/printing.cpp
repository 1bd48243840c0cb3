/*
 * Sets up a printer from the environment or the print dialog, then prints the text as a 10-point
 * monospaced plain-text document and reports only a printer error.
 */
#include "app/gui/printing.h"

#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

QString PrintText(QWidget* parent, const QString& title, const QString& text) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title);
  QString pdf = qEnvironmentVariable("BRINDLE_PRINT_TO_PDF");
  if (!pdf.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
  } else {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QObject::tr("Print"));
    // Cancelling returns empty before any layout, just as success does.
    if (dialog.exec() != QDialog::Accepted) return {};
  }
  QTextDocument document;
  QFont font(QStringLiteral("Courier New"), 10);
  font.setStyleHint(QFont::Monospace);
  document.setDefaultFont(font);
  document.setPlainText(text);
  document.print(&printer);
  if (printer.printerState() == QPrinter::Error) return QObject::tr("The printer reported an error.");
  return {};
}
