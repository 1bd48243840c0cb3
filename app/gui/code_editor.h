#pragma once
// The program's text view: a plain-text editor with line numbers in a gutter, which accepts only
// what a stored program can hold and tells when a word or a line has just ended.

#include <QPlainTextEdit>

#include "app/gui/code_editor_rewrite.h"

class CodeEditor : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int kDefaultFontPixels = 15;
  static constexpr int kMinFontPixels = 8, kMaxFontPixels = 48;

  explicit CodeEditor(QWidget* parent = nullptr);

  // The program's canonical text in place of what was typed: whole lines are replaced and the
  // cursor moves with the text in front of it, in one undo step, the view left where it was.
  void Rewrite(const QString& canonical, RewriteCause cause);
  // Another program in place of this one, as one undo step, shown from the top.
  void ReplaceProgram(const QString& text);

  // The line an error stopped at, tinted until the text next changes.
  void MarkLine(int line);
  void ClearMark();
  bool HasMark() const { return !extraSelections().isEmpty(); }

  // Zoom: the font's size in pixels (device points), within the limits above.
  int FontPixels() const { return fontPixels_; }
  void SetFontPixels(int pixels);

  int GutterWidth() const;
  void PaintGutter(QPaintEvent* event);
  // True from a paste until the next rewrite of the text: the cursor then stays where it is.
  bool pasting = false;
  // A paste or a drop: what cannot be stored is left out.
  void insertFromMimeData(const QMimeData* source) override;

 signals:
  // A space or a line break was typed.
  void wordEnded();
  // The user put the cursor in the editor (a click or a key), as one who means to edit.
  void editingBegins();
  // Text was pasted or dropped in.
  void pasted();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void UpdateGutter(const QRect& rect, int dy);
  bool ZoomKey(QKeyEvent* event);
  void CheckMark();

  QWidget* gutter_;
  int fontPixels_ = kDefaultFontPixels;
  // The text when the line was marked: the mark goes with the first change to it.
  QString markedText_;
  bool rewriting_ = false;
};
