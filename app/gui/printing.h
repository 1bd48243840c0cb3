#pragma once
// Printing text (AIRPRINT's terminal listing): the print dialog, which also prints to a PDF file
// on a machine without printers. BRINDLE_PRINT_TO_PDF=FILE prints straight into that PDF without
// asking (for tests and scripts).

#include <QString>

class QWidget;

// Returns empty when printed or cancelled, else the reason it could not be printed.
QString PrintText(QWidget* parent, const QString& title, const QString& text);
