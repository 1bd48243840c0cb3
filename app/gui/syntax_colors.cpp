/*
 * Colours each editor line with one left-to-right scan. Strings, ' comments and numbers are
 * recognised by their first character. Each word is upper-cased and looked up in the keyword and
 * function sets taken from the engine at construction, so matching ignores case.
 */
#include "app/gui/syntax_colors.h"

#include "app/gui/engine_link.h"

SyntaxColors::SyntaxColors(QTextDocument* document) : QSyntaxHighlighter(document) {
  for (const std::string& name : EngineLink::KeywordNames())
    keywords_.insert(QString::fromStdString(name).toUpper());
  for (const std::string& name : EngineLink::FunctionNames())
    functions_.insert(QString::fromStdString(name).toUpper());
  keyword_.setForeground(QColor(0x1f, 0x4e, 0xb4));
  function_.setForeground(QColor(0x7a, 0x2e, 0x9e));
  string_.setForeground(QColor(0xb3, 0x3b, 0x1e));
  number_.setForeground(QColor(0x0b, 0x7a, 0x55));
  comment_.setForeground(QColor(0x80, 0x80, 0x80));
  comment_.setFontItalic(true);
}

void SyntaxColors::highlightBlock(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  bool lineStart = true;  // REM only counts as the statement
  while (i < n) {
    QChar c = text[i];
    if (c == '"') {
      qsizetype end = text.indexOf('"', i + 1);
      // An unclosed string runs to the end of the line.
      end = end < 0 ? n : end + 1;
      setFormat(static_cast<int>(i), static_cast<int>(end - i), string_);
      i = end;
      lineStart = false;
    } else if (c == '\'') {
      setFormat(static_cast<int>(i), static_cast<int>(n - i), comment_);
      return;
    } else if (c.isDigit() || (c == '.' && i + 1 < n && text[i + 1].isDigit())) {
      qsizetype end = i;
      while (end < n && (text[end].isDigit() || text[end] == '.'))
        ++end;
      // An exponent is taken only with a digit after it: in "2E+3" everything is a number, while
      // in "2E" only "2" is and E starts a word.
      if (end < n && (text[end] == 'e' || text[end] == 'E')) {
        qsizetype e = end + 1;
        if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < n && text[e].isDigit()) {
          end = e;
          while (end < n && text[end].isDigit())
            ++end;
        }
      }
      setFormat(static_cast<int>(i), static_cast<int>(end - i), number_);
      i = end;
      lineStart = false;
    } else if (c.isLetter() || c == '_') {
      qsizetype end = i;
      while (end < n && (text[end].isLetterOrNumber() || text[end] == '_'))
        ++end;
      // A trailing $ belongs to the word, so names ending in $ are looked up with it.
      if (end < n && text[end] == '$') ++end;
      QString word = text.mid(i, end - i).toUpper();
      if (word == "REM" && lineStart) {
        setFormat(static_cast<int>(i), static_cast<int>(n - i), comment_);
        return;
      }
      if (keywords_.contains(word))
        setFormat(static_cast<int>(i), static_cast<int>(end - i), keyword_);
      else if (functions_.contains(word))
        setFormat(static_cast<int>(i), static_cast<int>(end - i), function_);
      i = end;
      lineStart = false;
    } else {
      // Whitespace keeps lineStart, so an indented REM still counts as a comment.
      if (!c.isSpace()) lineStart = false;
      ++i;
    }
  }
}
