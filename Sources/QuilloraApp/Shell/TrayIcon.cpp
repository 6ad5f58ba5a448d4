/*
 * Draws the tray symbol, packs it into an icon at several sizes and picks the ink that stands out
 * on the panel. icon() calls draw() once per size, so each pixmap is rendered from the shapes and
 * not scaled from another. When the icon theme has the symbolic icon, the pixmaps are wrapped in
 * an engine that also reports its name. inkFor() is separate: its result can be passed to icon()
 * as the colour.
 */
#include "Shell/TrayIcon.h"

#include "Theme/QuilloraTheme.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace quillora::TrayIcon {

void draw(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    painter.save();
    // Drawn in units of an 18-unit square, whatever the pixel size.
    painter.translate(rect.topLeft());
    // Scaling comes after the move, so the rectangle's offset is not scaled too. At 16 pixels a
    // unit is 16/18, about 0.89 pixels, and the 1.65 pen about 1.47.
    painter.scale(rect.width() / 18.0, rect.height() / 18.0);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.65, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double l = 2.6, r = 18 - 2.6, t = 2.6, b = 18 - 2.6, arm = 3.8;
    const auto bracket = [&](QPointF a, QPointF corner, QPointF c) {
        QPainterPath path(a);
        path.lineTo(corner);
        path.lineTo(c);
        painter.drawPath(path);
    };
    // Three corners get a bracket; the top right one is left free for the dot, which spans 11 to
    // 16 across and 2 to 7 down.
    bracket({l, t + arm}, {l, t}, {l + arm, t});
    bracket({l, b - arm}, {l, b}, {l + arm, b});
    bracket({r - arm, b}, {r, b}, {r, b - arm});
    // With the pen still on, its outline would widen the dot by half the pen's width, 0.825 units,
    // on each side.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(r - 4.4, t - 0.6, 5, 5));
    painter.restore();
}

namespace {

// Our drawn pixmaps under the installed symbolic icon's name.
class NamedIconEngine final : public QIconEngine {
public:
    NamedIconEngine(QIcon pixmaps, QString name) : m_pixmaps(std::move(pixmaps)), m_name(std::move(name)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_pixmaps.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_pixmaps.pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_pixmaps.availableSizes(mode, state);
    }
    QString iconName() override { return m_name; }
    // The QIcon that receives the copy owns it; m_pixmaps is implicitly shared, so cloning copies
    // no pixels.
    QIconEngine* clone() const override { return new NamedIconEngine(m_pixmaps, m_name); }

private:
    QIcon m_pixmaps;
    QString m_name;
};

// Relative luminance as WCAG defines it: each channel is made linear before weighting, giving 0
// for black and 1 for white.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the colours doesn't matter: equal ones give 1, black and white 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

QIcon icon(const QColor& colour)
{
    QIcon result;
    for (const int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        draw(painter, QRectF(0, 0, size, size), colour);
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        result.addPixmap(pixmap);
    }
    const QString name = QString::fromLatin1(symbolicName);
    if (!QIcon::hasThemeIcon(name))
        return result;
    return QIcon(new NamedIconEngine(result, name));
}

// The tray's own colour wins, then the ink with more contrast on the panel, light on a tie. An
// invalid colour counts as absent; desktopText is returned unchecked.
QColor inkFor(const std::optional<QColor>& trayForeground, const std::optional<QColor>& panel,
              const QColor& desktopText)
{
    if (trayForeground && trayForeground->isValid())
        return *trayForeground;
    if (panel && panel->isValid()) {
        const QColor light = QuilloraTheme::color(QuilloraTheme::ColorRole::trayInkLight);
        const QColor dark = QuilloraTheme::color(QuilloraTheme::ColorRole::trayInkDark);
        return contrast(light, *panel) >= contrast(dark, *panel) ? light : dark;
    }
    return desktopText;
}

} // namespace quillora::TrayIcon
