/*
 * Places its items left to right and starts a new row when the next item would cross the right
 * edge. Arrange does the placing: setGeometry calls it to set item geometry, and heightForWidth
 * calls it without placing to learn the height a width needs. Empty items are skipped everywhere.
 * The layout owns its items and deletes them in its destructor.
 */
#include "app/gui/flow_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0))
    delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

int FlowLayout::Gap() const {
  // A negative spacing means none was set. The gap then falls back to the style's horizontal
  // spacing, or 6 pixels when there is no parent widget.
  if (spacing() >= 0) return spacing();
  QWidget* owner = parentWidget();
  return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 6;
}

int FlowLayout::heightForWidth(int width) const {
  return Arrange(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

QSize FlowLayout::sizeHint() const {
  QSize size;
  int gap = Gap();
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize hint = item->sizeHint();
    // The hint is a single row: widths summed with one gap between items, height the tallest.
    // Hints 80 and 50 wide with a gap of 6 give 136.
    size.setWidth(size.width() + (size.width() > 0 ? gap : 0) + hint.width());
    size.setHeight(std::max(size.height(), hint.height()));
  }
  QMargins m = contentsMargins();
  return size.grownBy(m).expandedTo(minimumSize());
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : items_) {
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  }
  return size.grownBy(contentsMargins());
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
  QRect area = rect.marginsRemoved(contentsMargins());
  int gap = Gap();
  int x = area.x(), y = area.y(), rowHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // An item wider than the whole row gets the row (a toolbar then overflows into its menu).
    QSize hint = item->sizeHint();
    // The width is capped at the row's width but never below the item's minimum. With an area 100
    // wide, a hint of 150 and a minimum of 120, the item gets 120.
    hint.setWidth(std::min(hint.width(), std::max(area.width(), item->minimumSize().width())));
    // x > area.x() keeps the first item on a row even when it is too wide. QRect::right() is the
    // last pixel column, so right() + 1 is the edge.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + gap;
      rowHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap;
    rowHeight = std::max(rowHeight, hint.height());
  }
  // The height is counted from rect's top, so it includes the top margin, plus the bottom margin.
  // With zero margins, two rows 30 high and a gap of 6 give 66.
  return y + rowHeight - rect.y() + contentsMargins().bottom();
}
