/*
 * Holds the tray's captures as a flat, read-only list for the view. setItems() replaces the list
 * and picks the mildest notification that is still correct, while the delegate reads whole
 * captures through item(). A reference from item() is good only until the next setItems().
 */
#include "Editor/Tray/TrayListModel.h"

#include "Editor/Tray/TrayRules.h"

namespace quillora {

void TrayListModel::setItems(QList<CaptureItem> items)
{
    // Going from A, B to B, A counts as different rows and resets the model, which costs views
    // their current index.
    bool sameRows = items.size() == m_items.size();
    for (qsizetype i = 0; sameRows && i < items.size(); ++i)
        sameRows = items[i].id == m_items[i].id;
    if (!sameRows) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
        return;
    }
    // Compared before the move, which replaces the old list.
    const bool changed = items != m_items;
    m_items = std::move(items);
    if (changed && !m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1));
}

int TrayListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TrayListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const CaptureItem& item = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    // The tooltip gives the full caption, which the card may have shortened.
    case Qt::ToolTipRole: return trayCardCaption(item);
    case Qt::UserRole: return item.id;
    default: return {};
    }
}

Qt::ItemFlags TrayListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

} // namespace quillora
