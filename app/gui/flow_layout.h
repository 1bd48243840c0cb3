#pragma once
// A row of widgets that wraps onto further rows when the width runs out, so that a row of buttons
// stays whole on a phone-narrow window instead of setting the window's minimum width.

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  // All items on one row; at least the widest item.
  QSize sizeHint() const override;
  QSize minimumSize() const override;

 private:
  int Gap() const;
  // Places the items row by row inside rect (or only measures); returns the height used.
  int Arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> items_;
};
