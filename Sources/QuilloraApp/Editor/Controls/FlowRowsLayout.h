#pragma once

#include <QLayout>
#include <QList>

namespace quillora {

// The row each item goes to when items of these widths are laid out left to right with the
// spacing between them, a new row starting where the next item would pass the width. An item
// wider than the width has a row of its own.
QList<int> flowRows(const QList<int>& widths, int spacing, int width);

// A bar of controls that never cuts one off: its items sit in one row while they fit and flow
// into further rows of the same height when the bar is narrower. The last item keeps to the
// right end of its row. Hidden items take no room; a separator that would start or end a row
// is left out there.
class FlowRowsLayout final : public QLayout {
public:
    explicit FlowRowsLayout(QWidget* parent = nullptr);
    ~FlowRowsLayout() override;

    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    // How many rows the items take at that width of the whole layout.
    int rowCount(int width) const;

    void addSeparator(QWidget* separator);
    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> visibleItems() const;
    QList<int> rowsAt(const QList<QLayoutItem*>& items, int width) const;

    QList<QLayoutItem*> m_items;
    QList<const QWidget*> m_separators;
    int m_rowHeight = 40;
};

} // namespace quillora
