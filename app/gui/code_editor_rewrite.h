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
// that ends at the cursor keeps its letters as typed (it may not be finished) and a cursor inside
// the indentation moves past the new indentation; after a paste the cursor stays where it was.
LineRewrite PlanRewrite(const QStringList& oldLines, const QStringList& canonical, TextSpot anchor,
                        TextSpot position, bool afterPaste);
