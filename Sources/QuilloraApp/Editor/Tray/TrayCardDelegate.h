#pragma once

#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>
#include <optional>

namespace quillora {

class TrayListModel;
class TrayThumbnailCache;

// Paints one capture card: the picture (or its placeholder) with its badges and border, and
// the caption under it in up to two lines. Sizes follow the interface scale it is given.
class TrayCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    TrayCardDelegate(const TrayListModel& model, TrayThumbnailCache& cache, QObject* parent = nullptr);

    // A new scale resizes every card: the view lays its cards out again.
    void setUiScale(double scale);
    void setCurrentCaptureID(std::optional<QUuid> id) { m_current = id; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TrayListModel& m_model;
    TrayThumbnailCache& m_cache;
    double m_uiScale = 1;
    std::optional<QUuid> m_current;
};

} // namespace quillora
