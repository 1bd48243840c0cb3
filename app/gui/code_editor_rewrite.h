#pragma once
// How the editor's text becomes the program's canonical text without disturbing the person typing.
// The canonical text differs from the typed one line by line (indentation, capitals), so the
// rewrite replaces whole lines and carries the cursor along by the change in front of it: every
// typed character stays where it was typed, whatever the moment of the rewrite.

#include <QList>
#include <QStringList>

struct TextSpot {
  int line = 0;
  int column = 0;
  bool operator==(const TextSpot&) const = default;
};

// Why the text is rewritten: the person is typing (the word at the cursor may be unfinished), a
// paste has just gone in (the cursor stays where the paste left it), or the program changed
// otherwise (a run, the console).
enum class RewriteCause { kTyping, kPaste, kElsewhere };

struct LineRewrite {
  // The text afterwards, one entry per line.
  QStringList lines;
  // Lines (of the old text) whose text changes; lines from the old count on are appended.
  QList<int> changed;
  // The lines did not pair up (the console changed the program, an overlong line was split): the
  // whole text is replaced and the cursor keeps its line and column.
  bool whole = false;
  TextSpot anchor, position;
};

// The rewrite of oldLines into the canonical lines the parser gave back. While typing, the word
// that ends at the cursor keeps its letters as typed. A cursor inside the indentation moves past
// the new indentation, except after a paste.
LineRewrite PlanRewrite(const QStringList& oldLines, const QStringList& canonical, TextSpot anchor,
                        TextSpot position, RewriteCause cause);
