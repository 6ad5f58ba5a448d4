/*
 * Draws a path on one line, shortened in the middle to the width at hand. The full path stays in
 * the tooltip and in path(); the shortened text is worked out on every paint, so a resize needs no
 * bookkeeping.
 */
#include "Settings/ElidedPathLabel.h"

#include "Widgets/ViewColors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillora {

ElidedPathLabel::ElidedPathLabel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedPathLabel::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    setToolTip(path);
    // The size hint depends on the path, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString ElidedPathLabel::displayedText() const
{
    return QFontMetricsF(font(), this).elidedText(m_path, Qt::ElideMiddle, width());
}

QSize ElidedPathLabel::sizeHint() const
{
    const QFontMetricsF metrics(font(), this);
    // A path 500 wide asks for only 320; the expanding policy lets the layout give it more.
    return QSize(static_cast<int>(std::ceil(std::min(metrics.horizontalAdvance(m_path), 320.0))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize ElidedPathLabel::minimumSizeHint() const
{
    return QSize(40, sizeHint().height());
}

void ElidedPathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, displayedText());
}

} // namespace quillora
