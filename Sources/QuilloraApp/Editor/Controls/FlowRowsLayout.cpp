/*
 * Places a bar's controls in equal-height rows, starting a new row when the next control would not
 * fit. flowRows holds the breaking rule, and heightForWidth and setGeometry both reach it through
 * rowsAt, so the height asked for and the rows laid out agree. Hidden items are filtered out first
 * by visibleItems. The layout owns its items and deletes them in its destructor.
 */
#include "Editor/Controls/FlowRowsLayout.h"

#include <QWidget>

#include <algorithm>

namespace quillora {

QList<int> flowRows(const QList<int>& widths, int spacing, int width)
{
    QList<int> rows;
    rows.reserve(widths.size());
    int row = 0;
    int used = 0;
    for (const int itemWidth : widths) {
        // A row's first item is taken whatever its width. With widths 50, 60, 40, spacing 10 and
        // width 120, the second just fits (50 + 10 + 60 = 120) and the third would reach 170, so
        // the rows are 0, 0, 1.
        if (used > 0 && used + spacing + itemWidth > width) {
            ++row;
            used = 0;
        }
        used += (used > 0 ? spacing : 0) + itemWidth;
        rows.append(row);
    }
    return rows;
}

FlowRowsLayout::FlowRowsLayout(QWidget* parent) : QLayout(parent) {}

FlowRowsLayout::~FlowRowsLayout()
{
    qDeleteAll(m_items);
}

void FlowRowsLayout::setRowHeight(int height)
{
    if (m_rowHeight == height)
        return;
    m_rowHeight = height;
    invalidate();
}

void FlowRowsLayout::addSeparator(QWidget* separator)
{
    m_separators.append(separator);
    addWidget(separator);
}

void FlowRowsLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowRowsLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowRowsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // From here the caller owns the item, and the destructor no longer deletes it.
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QLayoutItem*> FlowRowsLayout::visibleItems() const
{
    QList<QLayoutItem*> items;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            items.append(item);
    return items;
}

QList<int> FlowRowsLayout::rowsAt(const QList<QLayoutItem*>& items, int width) const
{
    QList<int> widths;
    widths.reserve(items.size());
    for (const QLayoutItem* item : items)
        widths.append(item->sizeHint().width());
    const QMargins m = contentsMargins();
    return flowRows(widths, spacing(), width - m.left() - m.right());
}

int FlowRowsLayout::rowCount(int width) const
{
    const QList<int> rows = rowsAt(visibleItems(), width);
    // Row numbers never go down, so the last is the highest; an empty bar still keeps one row of
    // height.
    return rows.isEmpty() ? 1 : rows.constLast() + 1;
}

int FlowRowsLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return rowCount(width) * m_rowHeight + m.top() + m.bottom();
}

QSize FlowRowsLayout::sizeHint() const
{
    int width = 0;
    for (const QLayoutItem* item : visibleItems())
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), m_rowHeight + m.top() + m.bottom()};
}

QSize FlowRowsLayout::minimumSize() const
{
    int width = 0;
    for (const QLayoutItem* item : visibleItems())
        width = std::max(width, item->sizeHint().width());
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), m_rowHeight + m.top() + m.bottom()};
}

void FlowRowsLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QLayoutItem*> items = visibleItems();
    const QList<int> rows = rowsAt(items, rect.width());
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.left();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0 && rows[i] != rows[i - 1])
            x = area.left();
        const QSize hint = items[i]->sizeHint();
        const int height = std::min(hint.height(), m_rowHeight);
        // Centres the item in its row: a 24 px item in the second 40 px row starts 40 + 8 = 48 px
        // down.
        const int top = area.top() + rows[i] * m_rowHeight + (m_rowHeight - height) / 2;
        const bool startsRow = i == 0 || rows[i] != rows[i - 1];
        const bool endsRow = i + 1 == items.size() || rows[i] != rows[i + 1];
        // A left-out separator gets an empty rectangle and x stays put, though its width still
        // counted when the rows were broken.
        if ((startsRow || endsRow) && m_separators.contains(items[i]->widget())) {
            items[i]->setGeometry(QRect(x, top, 0, 0));
            continue;
        }
        const bool trailing = i == items.size() - 1;
        // right() is the last pixel inside the area, hence the + 1; x as the lower bound keeps the
        // item off its neighbour.
        const int left = trailing ? std::max(x, area.right() + 1 - hint.width()) : x;
        items[i]->setGeometry(QRect(left, top, hint.width(), height));
        x = left + hint.width() + spacing();
    }
}

} // namespace quillora
