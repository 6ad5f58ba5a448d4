/*
 * Paints one capture card per index and reports the size all cards share. paint() looks up the
 * capture by row, gets its picture from the cache, then draws from back to front: selection fill,
 * glow, picture, badges, border, caption. Which badges appear and how the caption breaks is
 * decided by the functions in TrayRules. sizeHint() and paint() must use the same paddings, scale
 * and line count, or captions get clipped. The highlighted card is the one whose id equals
 * m_current, and changing that id does not itself ask for a repaint.
 */
#include "Editor/Tray/TrayCardDelegate.h"

#include "Editor/Tray/TrayListModel.h"
#include "Editor/Tray/TrayRules.h"
#include "Editor/Tray/TrayThumbnailCache.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillora {

namespace {

// Margin between the card's edge and its picture; both sizeHint() and paint() count on it.
constexpr double cardPadding = 4;
constexpr double captionGap = 5;
// Half the 10-point gap between cards, on each side of a card.
constexpr double halfGap = 5;
// A default title's date and time do not fit one line of the card beside its words, and above
// the smallest scale not even by themselves: the caption has two.
constexpr int captionLines = 2;

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// One badge: a capsule (or circle) holding an optional white symbol and, after it, an optional
// text, right-aligned at `right`; returns its left edge.
double drawBadge(QPainter& painter, double right, double top, const QString& symbol, int symbolSide,
                 const QString& text, const QBrush& fill, double padX, double padY, const QFont& font, bool circle)
{
    const QFontMetricsF metrics(font);
    const int side = symbol.isEmpty() ? 0 : symbolSide;
    const double spacing = text.isEmpty() || side == 0 ? 0 : 3;
    // The symbol's side counts even for a badge without a symbol, so a text-only pin count is as
    // tall as a comment badge with the same font and padding.
    const double contentHeight = std::max(metrics.height(), double(symbolSide));
    const double height = contentHeight + 2 * padY;
    const double contentWidth = side + spacing + metrics.horizontalAdvance(text);
    double width = contentWidth + 2 * padX;
    // A circle is a capsule at least as wide as it is high: a symbol of 12 with padding 4 and a
    // font height of 14 gives height 22 and width 20, which is widened to 22.
    if (circle)
        width = std::max(width, height);
    const QRectF box(right - width, top, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, height / 2, height / 2);
    const QColor onAccent = QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent);
    // Centred instead of starting at padX, because a widened circle has more room than its content
    // and padding need.
    const double x = box.center().x() - contentWidth / 2;
    if (side > 0) {
        // The icon is rendered for the device's pixel ratio and drawn from its full pixel
        // rectangle into a logical one, so it stays sharp on high-density screens.
        const QPixmap image = Icons::named(symbol, side, onAccent, painter.device()->devicePixelRatioF());
        painter.drawPixmap(QRectF(x, box.center().y() - side / 2.0, side, side), image, QRectF(image.rect()));
    }
    if (!text.isEmpty()) {
        painter.setPen(onAccent);
        painter.setFont(font);
        painter.drawText(QRectF(x + side + spacing, box.top(), box.right() - x, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    return box.left();
}

} // namespace

TrayCardDelegate::TrayCardDelegate(const TrayListModel& model, TrayThumbnailCache& cache, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_cache(cache)
{
}

void TrayCardDelegate::setUiScale(double scale)
{
    if (scale == m_uiScale)
        return;
    m_uiScale = scale;
    // An invalid index stands for no single row: the view lays out all its items again.
    emit sizeHintChanged(QModelIndex());
}

// Ignores the index, so the size is the same for each row. The height is measured with the
// semibold font even though unselected captions are regular; selecting a card therefore never
// changes the layout.
QSize TrayCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    const TraySizes sizes = traySizes(m_uiScale);
    const QFont caption = quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, m_uiScale);
    const double height =
        sizes.thumbnailHeight + captionGap + captionLines * QFontMetricsF(caption).height() + 2 * cardPadding;
    // With a cardWidth of 136 the cell is 136 + 8 + 10 = 154 wide: padding on both sides of the
    // picture, then half a gap on both sides of the card.
    return QSizeF(sizes.cardWidth + 2 * cardPadding + 2 * halfGap, height).toSize();
}

void TrayCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Returns before the painter is saved, so the save and restore calls stay balanced.
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    // The row is looked up in m_model and not through index.model(), so the view must show this
    // very model, without a sorting or filtering proxy between them.
    const CaptureItem& item = m_model.item(index.row());
    const TraySizes sizes = traySizes(m_uiScale);
    // Selection here means the current capture, not the view's own selection state, which
    // TrayListView switches off.
    const bool selected = m_current && *m_current == item.id;
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    const QColor text = option.palette.color(QPalette::WindowText);
    QColor secondary = text;
    secondary.setAlphaF(0.6);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The gap between cards lies inside the item rectangle, so the view's own spacing has to stay
    // 0.
    const QRectF card = QRectF(option.rect).adjusted(halfGap, 0, -halfGap, 0);
    if (selected)
        painter->fillPath(rounded(card, 10), QuilloraTheme::color(QuilloraTheme::ColorRole::tint));

    const QRectF block(card.left() + cardPadding, card.top() + cardPadding, sizes.cardWidth, sizes.thumbnailHeight);
    if (selected) {
        // The accent glow under the selected card's picture.
        QColor glow = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
        glow.setAlphaF(0.25);
        painter->fillPath(rounded(block.translated(0, 2).adjusted(-1, -1, 1, 1), 7), glow);
    }
    const double dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The cache is asked for device pixels: a block of 136 by 74 at a ratio of 2 requests 272 by
    // 148. Moving to a screen with another ratio therefore makes the cache load the picture again.
    const std::optional<QPixmap> picture = m_cache.thumbnail(item, (block.size() * dpr).toSize());
    // A nested save, so that the rounded clip ends with the picture and does not cut the border
    // and caption drawn later.
    painter->save();
    painter->setClipPath(rounded(block, 6));
    if (picture) {
        painter->drawPixmap(block, *picture, QRectF(picture->rect()));
    } else {
        // Derived from the palette's text colour, so the placeholder follows the palette.
        QColor placeholder = text;
        placeholder.setAlphaF(0.15);
        painter->fillRect(block, placeholder);
    }
    painter->restore();

    // Badges, laid out from the right edge leftwards, then read left to right.
    const QList<TrayBadgeFace> faces = trayBadgeFaces(trayBadges(item));
    const QFont symbolFont = quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::standard, m_uiScale);
    const QFont countFont = quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, m_uiScale);
    double right = block.right() - 4;
    const double top = block.top() + 4;
    const int symbol = iconPixels(QuilIconSize::compact, m_uiScale) - 2;
    // Walks the faces backwards because each badge's width is known only once it is drawn. A badge
    // 34 wide with its right edge at 100 returns 66, and the next one then ends at 62.
    for (auto face = faces.crbegin(); face != faces.crend(); ++face) {
        switch (face->kind) {
        case TrayBadgeKind::comments:
            // The gradient spans a fixed 40 by 16 area at the badge's right edge, since the real
            // width is computed inside drawBadge().
            right = drawBadge(*painter, right, top, face->symbol, symbol, face->text,
                              QuilloraTheme::primaryGradient(QRectF(right - 40, top, 40, 16)), 6, 2, countFont, false);
            break;
        case TrayBadgeKind::pinCount:
            right = drawBadge(*painter, right, top, face->symbol, symbol, face->text,
                              QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 6, 2, countFont, false);
            break;
        case TrayBadgeKind::pinned:
            right = drawBadge(*painter, right, top, face->symbol, symbol, face->text,
                              QuilloraTheme::color(QuilloraTheme::ColorRole::warning), 4, 4, symbolFont, true);
            break;
        case TrayBadgeKind::tall:
            right = drawBadge(*painter, right, top, face->symbol, symbol, face->text,
                              QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.62),
                              5, 3, symbolFont, false);
            break;
        }
        right -= 4;
    }

    // A pen straddles its path, so the path is inset by half the pen's width: 0.5 for the 1-wide
    // border here, 1.25 for the 2.5-wide selected one below. Both then end at the picture's edge.
    const QRectF borderRect = block.adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected) {
        painter->setPen(QPen(QBrush(QuilloraTheme::primaryGradient(block)), 2.5));
    } else if (hovering) {
        painter->setPen(QPen(QuilloraTheme::color(QuilloraTheme::ColorRole::accentBorder), 1));
    } else {
        QColor faint = text;
        faint.setAlphaF(0.12);
        painter->setPen(QPen(faint, 1));
    }
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(selected ? block.adjusted(1.25, 1.25, -1.25, -1.25) : borderRect, 8, 8);

    const QFont captionFont = quilFont(QuilTextStyle::caption, selected ? FontWeight::semibold : FontWeight::regular,
                                       FontDesign::standard, m_uiScale);
    // Measured with the font that is drawn: semibold is generally wider than regular, so a
    // selected card may break its caption elsewhere.
    const QFontMetricsF captionMetrics(captionFont);
    painter->setFont(captionFont);
    painter->setPen(selected ? text : secondary);
    // The caption lines start under the picture and move down by one font height each, which is
    // the height sizeHint() reserves captionLines times.
    double y = block.bottom() + captionGap;
    for (const QString& line :
         fittedTrayCaption(trayCardCaption(item), sizes.cardWidth, captionLines,
                           [&](const QString& text) { return captionMetrics.horizontalAdvance(text); })) {
        painter->drawText(QRectF(block.left(), y, sizes.cardWidth, captionMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, line);
        y += captionMetrics.height();
    }
    painter->restore();
}

} // namespace quillora
