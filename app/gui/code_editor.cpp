/*
 * A plain-text program editor with a line-number gutter, a marked error line and font zoom;
 * rewrites to a canonical form keep the cursor and the scroll. Rewrite asks PlanRewrite which
 * lines differ and replaces only those, or the whole text when there are many. The rewriting_ flag
 * keeps CheckMark from treating that change as an edit. The mark keeps the text it was set on and
 * is cleared once the text differs. Key presses, clicks and pastes emit editingBegins first, and
 * typed and pasted text passes through FilterEditorText.
 */
#include "app/gui/code_editor.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include "app/gui/text_filter.h"
#include "terminal/fonts.h"

namespace {

// Paints nothing of its own: the editor sizes it, places it over its left viewport margin and
// paints it.
class Gutter : public QWidget {
 public:
  explicit Gutter(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return QSize(editor_->GutterWidth(), 0); }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_->PaintGutter(event); }

 private:
  CodeEditor* editor_;
};

// Beyond this many changed lines one replacement of the whole text is cheaper than line edits.
constexpr int kMaxLineEdits = 400;

TextSpot SpotOf(const QTextDocument& document, int position) {
  QTextBlock block = document.findBlock(position);
  return {block.blockNumber(), position - block.position()};
}

// Clamps: a column past a line's end lands before its separator, and a line past the last lands at
// the document's end.
int PositionOf(const QTextDocument& document, TextSpot spot) {
  QTextBlock block = document.findBlockByNumber(spot.line);
  if (!block.isValid()) return document.characterCount() - 1;
  return block.position() + std::min(spot.column, block.length() - 1);
}

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
  // The terminal's typeface, so that a program reads alike in both tabs.
  const FontFamily* family = FindFontFamily("American Typewriter");
  QFont font;
  // standIn may list several families separated by commas; "monospace" when the family is unknown.
  font.setFamilies(QString::fromUtf8(family ? family->standIn : "monospace").split(','));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(fontPixels_);
  setFont(font);
  // Tab stops four spaces wide, set again whenever the font changes.
  setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::UpdateGutter);
  connect(document(), &QTextDocument::contentsChanged, this, &CodeEditor::CheckMark);
  setViewportMargins(GutterWidth(), 0, 0, 0);
}

void CodeEditor::Rewrite(const QString& canonical, RewriteCause cause) {
  QTextCursor cursor = textCursor();
  QTextDocument& doc = *document();
  // The cursor goes in as line and column, so the plan can carry it across the changed lines.
  LineRewrite plan = PlanRewrite(toPlainText().split('\n'), canonical.split('\n'),
                                 SpotOf(doc, cursor.anchor()), SpotOf(doc, cursor.position()), cause);
  // Nothing differs: cursor, scroll and undo history stay as they are.
  if (!plan.whole && plan.changed.isEmpty()) return;
  // Replacing text moves the view, so both scroll positions are put back afterwards.
  int scroll = verticalScrollBar()->value(), hscroll = horizontalScrollBar()->value();
  rewriting_ = true;
  QTextCursor edit(&doc);
  // One edit block, so a single undo takes back the whole rewrite.
  edit.beginEditBlock();
  if (plan.whole || plan.changed.size() > kMaxLineEdits) {
    ClearMark();  // its line is gone with the rest
    edit.select(QTextCursor::Document);
    edit.insertText(plan.lines.join('\n'));
  } else {
    // Taken before the loop: each changed line at or beyond the old count is appended at the
    // document's end.
    const int oldCount = doc.blockCount();
    for (int line : plan.changed) {
      if (line >= oldCount) {
        edit.movePosition(QTextCursor::End);
        edit.insertText(QStringLiteral("\n") + plan.lines[line]);
        continue;
      }
      QTextBlock block = doc.findBlockByNumber(line);
      edit.setPosition(block.position());
      // A block's length counts its separator, so this selects the line's text alone.
      edit.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
      edit.insertText(plan.lines[line]);
    }
  }
  edit.endEditBlock();
  // Anchor first, then position with KeepAnchor, so a selection keeps its direction.
  cursor.setPosition(PositionOf(doc, plan.anchor));
  cursor.setPosition(PositionOf(doc, plan.position), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  verticalScrollBar()->setValue(scroll);
  horizontalScrollBar()->setValue(hscroll);
  // A mark survives a rewrite: its reference text becomes the new text.
  if (HasMark()) markedText_ = toPlainText();
  rewriting_ = false;
}

void CodeEditor::ReplaceProgram(const QString& text) {
  // A blank editor without undo history takes setPlainText; any other replacement is one undoable
  // edit.
  if (document()->isEmpty() && !document()->isUndoAvailable()) {
    setPlainText(text);                // the first program: nothing to take back
  } else if (text != toPlainText()) {  // the store may have shown it already
    QTextCursor all(document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(text);
    all.endEditBlock();
  }
  moveCursor(QTextCursor::Start);
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void CodeEditor::MarkLine(int line) {
  QTextBlock block = document()->findBlockByNumber(line);
  // A line out of range leaves any existing mark as it is.
  if (!block.isValid()) return;
  QTextEdit::ExtraSelection mark;
  mark.cursor = QTextCursor(block);
  mark.format.setBackground(QColor(255, 214, 214));
  mark.format.setProperty(QTextFormat::FullWidthSelection, true);
  // The mark replaces every other extra selection.
  setExtraSelections({mark});
  markedText_ = toPlainText();
}

void CodeEditor::ClearMark() {
  if (!HasMark()) return;
  setExtraSelections({});
  markedText_.clear();
}

void CodeEditor::CheckMark() {
  // Colouring also reports a change of contents: only a change of the text counts.
  if (HasMark() && !rewriting_ && toPlainText() != markedText_) ClearMark();
}

void CodeEditor::SetFontPixels(int pixels) {
  // Clamped to the zoom range; nothing is redone unless the size really changes.
  pixels = std::clamp(pixels, kMinFontPixels, kMaxFontPixels);
  if (pixels == fontPixels_ && font().pixelSize() == pixels) return;
  fontPixels_ = pixels;
  QFont f = font();
  f.setPixelSize(pixels);
  setFont(f);
  setTabStopDistance(QFontMetricsF(f).horizontalAdvance(QLatin1Char(' ')) * 4);
  setViewportMargins(GutterWidth(), 0, 0, 0);
  QRect r = contentsRect();
  // The gutter's width depends on the digit width, so it is placed again.
  gutter_->setGeometry(QRect(r.left(), r.top(), GutterWidth(), r.height()));
}

bool CodeEditor::ZoomKey(QKeyEvent* event) {
  // Ctrl with + or = enlarges, Ctrl with - shrinks, Ctrl with 0 resets; a key taken here never
  // reaches the editor.
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      SetFontPixels(fontPixels_ + 1);
      return true;
    case Qt::Key_Minus:
      SetFontPixels(fontPixels_ - 1);
      return true;
    case Qt::Key_0:
      SetFontPixels(kDefaultFontPixels);
      return true;
    default:
      return false;
  }
}

void CodeEditor::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(event);
    return;
  }
  // One step per 120 units of wheel angle; a smaller delta still counts as one step its way: 40
  // gives 1, -240 gives -2.
  int steps = event->angleDelta().y() / 120;
  if (steps == 0) steps = event->angleDelta().y() > 0 ? 1 : (event->angleDelta().y() < 0 ? -1 : 0);
  SetFontPixels(fontPixels_ + steps);
  event->accept();
}

int CodeEditor::GutterWidth() const {
  // Room for the digits of the line count, at least two, plus 10 pixels: 9 lines take 2 digits,
  // 1234 lines take 4.
  int digits = QString::number(std::max(1, blockCount())).size();
  return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

void CodeEditor::UpdateGutter(const QRect& rect, int dy) {
  // A scroll moves the gutter along with the text; any other request repaints the matching strip.
  if (dy)
    gutter_->scroll(0, dy);
  else
    gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  QRect r = contentsRect();
  gutter_->setGeometry(QRect(r.left(), r.top(), GutterWidth(), r.height()));
}

void CodeEditor::PaintGutter(QPaintEvent* event) {
  QPainter painter(gutter_);
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  QTextBlock block = firstVisibleBlock();
  int number = block.blockNumber();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  int current = textCursor().blockNumber();
  // Walks from the first visible block until past the damaged area; line numbers are 1-based and
  // the cursor's line is bold.
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible() && bottom >= event->rect().top()) {
      QFont font = painter.font();
      font.setBold(number == current);
      painter.setFont(font);
      painter.drawText(0, top, gutter_->width() - 5, fontMetrics().height(), Qt::AlignRight,
                       QString::number(number + 1));
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
    ++number;
  }
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
  if (ZoomKey(event)) return;
  emit editingBegins();
  // Only plain Ctrl+Y, with no other modifier.
  if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) {
    redo();  // beside Ctrl+Shift+Z, whatever the desktop's own key bindings
    return;
  }
  QString text = event->text();
  bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!isReturn && !text.isEmpty() && text[0].isPrint()) {
    int dropped = 0;
    // A printable key whose text the filter drops entirely is swallowed; no editingBegins is taken
    // back.
    if (FilterEditorText(text, &dropped).isEmpty() && dropped > 0) return;  // cannot be stored
  }
  // Only Return or keypad Enter with no other modifier; shifted Return goes to the default
  // handling.
  if (isReturn && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A plain line break: the editor's own Return would insert a paragraph separator.
    textCursor().insertText(QStringLiteral("\n"));
    ensureCursorVisible();
    emit wordEnded();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
  // A space counts as the end of a word once the default handling has inserted it.
  if (text == QStringLiteral(" ")) emit wordEnded();
}

void CodeEditor::mousePressEvent(QMouseEvent* event) {
  emit editingBegins();
  QPlainTextEdit::mousePressEvent(event);
}

bool CodeEditor::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText();
}

void CodeEditor::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  emit editingBegins();
  // What cannot be stored is left out; everything else of the paste goes in.
  QString text = FilterEditorText(source->text());
  // A paste that filters down to nothing inserts nothing and emits no pasted.
  if (text.isEmpty()) return;
  pasting = true;
  textCursor().insertText(text);
  ensureCursorVisible();
  emit pasted();
}
