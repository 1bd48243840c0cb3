/*
 * Plans how the editor's lines become the canonical lines the parser returned. It first checks
 * that the old lines pair up with the canonical ones index by index: the same text apart from
 * indentation and letter case, no old line longer than the parser keeps, and at most one blank
 * line added at the end. Unpaired text is replaced whole, with the cursor clamped into it. Paired
 * lines take the canonical indentation and body, the word being typed keeps its letters, and
 * anchor and position are moved by the change in indentation in front of them.
 */
#include "app/gui/code_editor_rewrite.h"

#include <algorithm>

namespace {

// The parser keeps this many bytes of a line and reads the rest as the next line.
constexpr int kParsedLineBytes = 1023;

bool IsIndentChar(QChar c) {
  // A line made only of these characters counts as blank, and all of them are taken as indentation
  // before the body is compared.
  return c == ' ' || c == '\t' || c == '\r' || c == QChar(0xA0);
}

int IndentOf(const QString& line) {
  int n = 0;
  while (n < line.size() && IsIndentChar(line[n]))
    ++n;
  return n;
}

bool IsBlankLine(const QString& line) {
  return IndentOf(line) == line.size();
}

bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == '_' || c == '$';
}

// An old and a canonical line pair up when the parser changed nothing but the indentation and the
// case of letters; anything else means the program changed elsewhere (the console).
bool SameBody(const QString& oldBody, const QString& newBody) {
  return oldBody.compare(newBody, Qt::CaseInsensitive) == 0;
}

// A column past the old indentation moves by the change in indentation: column 6 with old indent 2
// and new indent 4 gives 4 + 4 = 8. A column inside it goes to the new indentation's end, or with
// pastIndent false stays put if the new indentation is that wide, and the result is clamped to the
// new line's length.
int MapColumn(int column, int oldIndent, int newIndent, int newLength, bool pastIndent) {
  int mapped = column <= oldIndent ? (pastIndent ? newIndent : std::min(column, newIndent))
                                   : newIndent + (column - oldIndent);
  return std::clamp(mapped, 0, newLength);
}

}  // namespace

LineRewrite PlanRewrite(const QStringList& oldLines, const QStringList& canonical, TextSpot anchor,
                        TextSpot position, RewriteCause cause) {
  LineRewrite plan;
  const int oldCount = static_cast<int>(oldLines.size());
  const int newCount = static_cast<int>(canonical.size());
  // The canonical text may end in one extra blank line; any other change in the number of lines
  // breaks the pairing.
  bool paired = newCount == oldCount || (newCount == oldCount + 1 && IsBlankLine(canonical.back()));
  for (int i = 0; paired && i < oldCount; ++i) {
    // A line over kParsedLineBytes bytes of UTF-8 was split by the parser, so it cannot pair with
    // a single canonical line.
    paired = oldLines[i].toUtf8().size() <= kParsedLineBytes &&
             SameBody(oldLines[i].mid(IndentOf(oldLines[i])), canonical[i].mid(IndentOf(canonical[i])));
  }
  if (!paired) {
    plan.whole = true;
    plan.lines = canonical;
    auto clamp = [&](TextSpot spot) {
      spot.line = std::clamp(spot.line, 0, std::max(0, newCount - 1));
      spot.column = std::clamp(spot.column, 0, newCount ? static_cast<int>(canonical[spot.line].size()) : 0);
      return spot;
    };
    plan.anchor = clamp(anchor);
    plan.position = clamp(position);
    return plan;
  }

  // A selection or a paste leaves a cursor in the indentation where the mapping puts it instead of
  // past the new indentation.
  const bool pastIndent = cause != RewriteCause::kPaste && anchor == position;
  plan.lines.reserve(newCount);
  plan.anchor = anchor;
  plan.position = position;
  for (int i = 0; i < newCount; ++i) {
    // Lines past the old count are taken as they are and all count as changed.
    if (i >= oldCount) {
      plan.lines << canonical[i];
      plan.changed << i;
      continue;
    }
    const QString& old = oldLines[i];
    const int oldIndent = IndentOf(old), newIndent = IndentOf(canonical[i]);
    const QString oldBody = old.mid(oldIndent);
    QString body = canonical[i].mid(newIndent);
    // The bodies match apart from case, so a position in oldBody also indexes body. For old "
    // pri" with the cursor at column 5 and indent 2, at is 3, the word spans 0 to 3, and "pri"
    // replaces "PRI".
    if (i == position.line && cause == RewriteCause::kTyping) {
      // The word being typed keeps its letters: "to" may yet become "total".
      int at = position.column - oldIndent;
      if (at > 0 && at <= body.size() && IsWordChar(oldBody[at - 1])) {
        int from = at, to = at;
        while (from > 0 && IsWordChar(oldBody[from - 1]))
          --from;
        while (to < oldBody.size() && IsWordChar(oldBody[to]))
          ++to;
        body.replace(from, to - from, oldBody.mid(from, to - from));
      }
    }
    QString line = canonical[i].left(newIndent) + body;
    if (i == anchor.line)
      plan.anchor.column =
          MapColumn(anchor.column, oldIndent, newIndent, static_cast<int>(line.size()), pastIndent);
    if (i == position.line)
      plan.position.column =
          MapColumn(position.column, oldIndent, newIndent, static_cast<int>(line.size()), pastIndent);
    // Only lines whose text actually differs are listed, so an unchanged line is left alone in the
    // editor.
    if (line != old) plan.changed << i;
    plan.lines << line;
  }
  return plan;
}
