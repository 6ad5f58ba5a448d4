#pragma once

#include "Storage/CaptureItem.h"

#include <QAbstractListModel>
#include <QList>

namespace quillora {

// The tray's listed captures, in the order the session filters them. Only the rows a view
// paints are ever touched, so 10,000 captures cost nothing until they scroll into sight.
class TrayListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Same ids in the same order: the rows are updated in place; otherwise the model resets.
    void setItems(QList<CaptureItem> items);
    const QList<CaptureItem>& items() const { return m_items; }
    const CaptureItem& item(int row) const { return m_items[row]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<CaptureItem> m_items;
};

} // namespace quillora
