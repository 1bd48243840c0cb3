#pragma once
// Colours for the editor: statement keywords, built-in functions and system variables, strings,
// numbers and comments (REM and ').

#include <QRegularExpression>
#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class SyntaxColors : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit SyntaxColors(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QSet<QString> keywords_, functions_;  // upper case
  QTextCharFormat keyword_, function_, string_, number_, comment_;
};
