/*
 * Paints a small picture of a window for one theme mode. A fixed mode fills a rounded canvas, lays
 * a title bar over it, then adds frame and badge; the system mode fills two halves instead and
 * returns early. Colours are asked for by explicit appearance, so a swatch can show dark while the
 * program itself is light. Fills come first and the badge last, since each step paints over the
 * one before.
 */
#include "Settings/ThemeSwatch.h"

#include "Localization/Fonts.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillora {
namespace {

constexpr double cornerRadius = 8;
constexpr double titleBarHeight = 12;
constexpr double badgeSize = 14;
constexpr double badgeInset = 5;

// Leaves the painter's pen, brush and font changed, so it is called as the last step of a
// painting.
void drawBadge(QPainter& painter, const QRectF& circle)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QuilloraTheme::primaryGradient(circle));
    painter.drawEllipse(circle);
    painter.setFont(Fonts::make(8.5, FontWeight::bold, FontDesign::rounded));
    // The text is drawn with the pen, which was switched off above to keep the circle free of an
    // outline.
    painter.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("1"));
}

// A pen of width 1 reaches half a unit to either side of its path. Moving the path in by 0.5 keeps
// the line between 0 and 1 instead of losing its outer half at the widget's edge, and the radius
// of 7.5 makes the line's outer edge follow the fill's radius of 8.
void strokeInside(QPainter& painter, const QRectF& bounds, const QColor& colour)
{
    QPen pen(colour, 1);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

} // namespace

ThemeSwatch::ThemeSwatch(AppThemeMode mode, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    setFixedSize(swatchWidth, swatchHeight);
}

void ThemeSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, swatchWidth, swatchHeight);
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);

    if (m_mode == AppThemeMode::system) {
        painter.save();
        // The halves are plain rectangles of 41 × 46 each; the clip gives them the rounded outer
        // corners.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(0, 0, bounds.width() / 2, bounds.height()),
                         QuilloraTheme::color(QuilloraTheme::ColorRole::canvas, Appearance::light));
        painter.fillRect(QRectF(bounds.width() / 2, 0, bounds.width() / 2, bounds.height()),
                         QuilloraTheme::color(QuilloraTheme::ColorRole::canvas, Appearance::dark));
        painter.restore();
        // Drawn after restore, so the clip no longer applies to the frame.
        strokeInside(painter, bounds, QuilloraTheme::color(QuilloraTheme::ColorRole::accentBorder));
        drawBadge(painter, QRectF(bounds.center().x() - badgeSize / 2, bounds.center().y() - badgeSize / 2, badgeSize,
                                  badgeSize));
        return;
    }

    using QuilloraTheme::ColorRole;
    // The system mode has returned by now, and whatever is not obsidianDark is drawn light.
    const Appearance appearance = m_mode == AppThemeMode::obsidianDark ? Appearance::dark : Appearance::light;
    const QColor canvas = QuilloraTheme::color(ColorRole::canvas, appearance);
    const QColor chrome = QuilloraTheme::color(ColorRole::chrome, appearance);
    const QColor divider = QuilloraTheme::color(ColorRole::divider, appearance);
    painter.fillPath(shape, canvas);
    painter.save();
    // The title bar is a square-cornered strip and would stick out of the two upper corners
    // without the clip.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, bounds.width(), titleBarHeight), chrome);
    painter.restore();
    strokeInside(painter, bounds, divider);
    // Sits in the lower right corner: 82 - 5 - 14 puts its left edge at 63, and 46 - 5 - 14 its
    // top at 27.
    drawBadge(painter, QRectF(bounds.right() - badgeInset - badgeSize, bounds.bottom() - badgeInset - badgeSize,
                              badgeSize, badgeSize));
}

} // namespace quillora
