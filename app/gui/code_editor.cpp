#include "app/gui/code_editor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>

#include "app/gui/text_filter.h"

namespace {

class Gutter : public QWidget {
 public:
  explicit Gutter(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return QSize(editor_->GutterWidth(), 0); }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_->PaintGutter(event); }

 private:
  CodeEditor* editor_;
};

bool StartsAWordEnd(const QString& text) {
  return !text.isEmpty() && (text[0] == ' ' || text[0] == '\n' || text[0] == '\r');
}

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::UpdateGutter);
  setViewportMargins(GutterWidth(), 0, 0, 0);
}

int CodeEditor::GutterWidth() const {
  int digits = QString::number(std::max(1, blockCount())).size();
  return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

void CodeEditor::UpdateGutter(const QRect& rect, int dy) {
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
  emit editingBegins();
  QString text = event->text();
  bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!isReturn && !text.isEmpty() && text[0].isPrint()) {
    int dropped = 0;
    if (FilterEditorText(text, &dropped).isEmpty() && dropped > 0) return;  // cannot be stored
  }
  if (isReturn && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A plain line break: the editor's own Return would insert a paragraph separator.
    textCursor().insertText(QStringLiteral("\n"));
    ensureCursorVisible();
    emit wordEnded();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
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
  if (text.isEmpty()) return;
  pasting = true;
  textCursor().insertText(text);
  ensureCursorVisible();
  if (StartsAWordEnd(text)) emit wordEnded();
}
