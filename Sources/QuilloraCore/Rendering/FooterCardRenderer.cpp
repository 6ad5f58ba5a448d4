/*
 * Extends a picture downwards with a footer listing the commented pins, one row per pin with a
 * badge beside wrapped text. Row selection and column widths feed the layout, which measures each
 * row in logical points; rendering then sizes a bitmap from that layout and paints picture,
 * divider, rows and optional watermark. Measuring and painting must share fonts, text width and
 * line spacing, or the text outgrows its row.
 */
#include "Rendering/FooterCardRenderer.h"

#include "Localization/Fonts.h"
#include "Rendering/AnnotationRenderer.h"
#include "Rendering/BitmapLimits.h"
#include "Rendering/ImageResolution.h"
#include "Rendering/TextDrawing.h"
#include "Support/Numeric.h"
#include "Theme/QuilloraTheme.h"

#include <QColorSpace>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora::FooterCardRenderer {

namespace {

constexpr double kMinimumCardWidth = 360;
constexpr double kSideMargin = 20;
constexpr double kBadgeToText = 10;
constexpr double kVerticalPadding = 16;
constexpr double kRowGap = 10;
constexpr double kMinimumBadgeColumn = 24;
constexpr double kBadgeHeight = 24;
constexpr double kBadgePadding = 12;
constexpr double kMinimumTextWidth = 120;
constexpr double kMinimumRowHeight = 24;
constexpr double kCommentLineSpacing = 3;
constexpr double kWatermarkStrip = 14;

QFont badgeFont()
{
    return QuilloraTheme::roundedFont(12.5, FontWeight::bold);
}

QFont commentFont()
{
    return Fonts::make(14, FontWeight::regular);
}

QFont watermarkFont()
{
    return QuilloraTheme::roundedFont(10.5, FontWeight::semibold);
}

QString trimmedComment(const NumberedPinEntry& pin)
{
    return pin.comment.trimmed();
}

double badgeWidth(const QString& label)
{
    return std::max(std::ceil(Fonts::measureLine(label, badgeFont()).width()) + kBadgePadding, kMinimumBadgeColumn);
}

struct Columns {
    double cardWidth;
    double badgeColumn;
    double textWidth;
};

// The badge column takes the widest label of all rows, so the comments share one left edge. A
// 300-point image with short labels gets a 360 card and 360 - 40 - 24 - 10 = 286 for text.
Columns columns(double imageWidth, const QList<const NumberedPinEntry*>& rows)
{
    Columns c{std::max(imageWidth, kMinimumCardWidth), kMinimumBadgeColumn, 0};
    for (const NumberedPinEntry* pin : rows)
        c.badgeColumn = std::max(c.badgeColumn, badgeWidth(pin->label));
    c.textWidth = std::max(c.cardWidth - 2 * kSideMargin - c.badgeColumn - kBadgeToText, kMinimumTextWidth);
    return c;
}

// Pins whose comment is blank after trimming are dropped; the rest keep their order. The pointers
// refer into `pins`, which must outlive the result and stay unmodified.
QList<const NumberedPinEntry*> selectRows(const QList<NumberedPinEntry>& pins)
{
    QList<const NumberedPinEntry*> rows;
    for (const NumberedPinEntry& pin : pins)
        if (!trimmedComment(pin).isEmpty())
            rows.append(&pin);
    return rows;
}

void drawBadge(QPainter& painter, const NumberedPinEntry& pin, PinBadgeShape shape, double badgeColumn, double rowTop)
{
    const QFont font = badgeFont();
    const QSizeF label = Fonts::measureLine(pin.label, font);
    const double width = std::max(std::ceil(label.width()) + kBadgePadding, kMinimumBadgeColumn);
    const QRectF r((badgeColumn - width) / 2 + kSideMargin, rowTop + 1, width, kBadgeHeight);
    QPainterPath path;
    // Widths are whole numbers from 24 up, so only a minimum-width badge becomes a circle. A
    // longer label falls through to the last branch, whose radius of 12 is half the height and
    // gives a pill.
    if (shape == PinBadgeShape::circle && width <= 24.5)
        path.addEllipse(r);
    else if (shape == PinBadgeShape::roundedSquare)
        path.addRoundedRect(r, 6, 6);
    else
        path.addRoundedRect(r, 12, 12);
    if (pin.color == NamedColor::electricQuil) {
        QLinearGradient gradient(r.topLeft(), r.bottomRight());
        gradient.setColorAt(0, NamedColor::quil.toQColor());
        gradient.setColorAt(1, NamedColor::electricQuil.toQColor());
        painter.fillPath(path, gradient);
    } else {
        painter.fillPath(path, pin.color.toQColor());
    }
    TextDrawing::drawLines(painter, {pin.label}, font,
                           QPointF(r.center().x() - label.width() / 2, r.center().y() - label.height() / 2 - 0.5),
                           AnnotationRenderer::contrastingTextColor(pin.color));
}

} // namespace

LayoutMetrics computeLayout(Size imageLogicalSize, const QList<NumberedPinEntry>& pins, FooterTheme)
{
    const QList<const NumberedPinEntry*> rows = selectRows(pins);
    // With no rows the image keeps its own size, without the minimum card width. Going on would
    // also count -1 gaps below.
    if (rows.isEmpty())
        return LayoutMetrics{imageLogicalSize, 0, {}};
    const Columns c = columns(imageLogicalSize.width, rows);
    const QFont font = commentFont();
    LayoutMetrics layout;
    // Padding above and below plus gaps between rows only: two rows of minimum height make 32 + 10
    // + 48 = 90.
    double footer = 2 * kVerticalPadding + kRowGap * double(rows.size() - 1);
    for (const NumberedPinEntry* pin : rows) {
        const double textHeight =
            TextDrawing::wrappedHeight(trimmedComment(*pin), font, c.textWidth, kCommentLineSpacing);
        const double height = std::max(std::ceil(textHeight) + 4, kMinimumRowHeight);
        layout.rowFrames.append(RowFrame{*pin, height});
        footer += height;
    }
    layout.footerHeight = footer;
    layout.totalLogicalSize = Size(c.cardWidth, imageLogicalSize.height + footer);
    return layout;
}

// Hands back the input image unchanged when there is nothing to list or the card cannot be
// allocated, so a failure loses the footer but not the picture.
QImage renderCard(const QImage& annotatedImage, const QList<NumberedPinEntry>& pins,
                  const NumberingOptions& numberingOptions, double scaleFactor, FooterTheme theme,
                  bool showBrandWatermark)
{
    if (!numberingOptions.includeComments || annotatedImage.isNull() || selectRows(pins).isEmpty())
        return annotatedImage;
    const double s = Numeric::effectiveScale(scaleFactor);
    const Size image(annotatedImage.width() / s, annotatedImage.height() / s);
    const LayoutMetrics layout = computeLayout(image, pins, theme);
    const double cardWidth = layout.totalLogicalSize.width;
    // The watermark strip is added here only; computeLayout's total height leaves it out.
    const double cardHeight = layout.totalLogicalSize.height + (showBrandWatermark ? kWatermarkStrip : 0);
    const std::optional<QSize> size = BitmapLimits::checkedSize(std::ceil(s * cardWidth), std::ceil(s * cardHeight));
    if (!size)
        return annotatedImage;
    QImage card(*size, QImage::Format_ARGB32_Premultiplied);
    if (card.isNull())
        return annotatedImage;
    ImageResolution::setScale(card, s);
    if (annotatedImage.colorSpace().isValid())
        card.setColorSpace(annotatedImage.colorSpace());
    // A new QImage holds uninitialised pixels, and the fill also shows beside an image narrower
    // than the card.
    card.fill(backgroundColor(theme));

    QPainter painter(&card);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Drawn before the scale is set, so the position is in card pixels, floored to a whole one. At
    // scale 2 a 540-pixel image is 270 points wide, the card is 720 pixels, and the image starts
    // at 90.
    painter.drawImage(QPoint(int(std::floor((card.width() - annotatedImage.width()) / 2.0)), 0), annotatedImage);
    painter.scale(s, s);
    painter.fillRect(QRectF(0, image.height, cardWidth, 1), dividerColor(theme));

    // Same image width and rows as in computeLayout, hence the same text width that the row
    // heights were measured with.
    const Columns c = columns(image.width, selectRows(pins));
    const QFont font = commentFont();
    double rowTop = image.height + kVerticalPadding;
    for (const RowFrame& row : layout.rowFrames) {
        drawBadge(painter, row.pin, numberingOptions.badgeShape, c.badgeColumn, rowTop);
        TextDrawing::drawWrapped(painter, trimmedComment(row.pin), font,
                                 QPointF(c.badgeColumn + kSideMargin + kBadgeToText, rowTop + 3), c.textWidth,
                                 kCommentLineSpacing, commentTextColor(theme));
        rowTop += row.height + kRowGap;
    }
    if (showBrandWatermark) {
        const QString mark = QStringLiteral("\u2022 Quillora");
        const QFont markFont = watermarkFont();
        const QSizeF markSize = Fonts::measureLine(mark, markFont);
        TextDrawing::drawLines(painter, {mark}, markFont,
                               QPointF(cardWidth - kSideMargin - markSize.width(), cardHeight - markSize.height() - 8),
                               watermarkColor(theme));
    }
    // The return value is made before local objects are destroyed, so painting has to end
    // explicitly first.
    painter.end();
    return card;
}

} // namespace quillora::FooterCardRenderer
