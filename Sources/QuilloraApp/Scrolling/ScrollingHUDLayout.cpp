/*
 * Computes the geometry, fonts, texts and colours of the scrolling capture's heads-up panel
 * without drawing anything. compute() first settles the width from the measured button texts, then
 * wraps the status to it, and then stacks the rows downwards, each starting where the one above
 * ended. The font functions serve both measuring here and drawing in the view, so both must use
 * them with the same scale. The remaining functions are pure mappings from state to label, colour,
 * text or preview rectangle.
 */
#include "Scrolling/ScrollingHUDLayout.h"

#include "Localization/L10n.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

// These distances, the preview's height included, do not follow the interface scale; rows grow
// only through their fonts.
constexpr double padding = 12;
constexpr double spacing = 10;
constexpr double dotSize = 8;
constexpr double dotSpacing = 7;
constexpr double previewHeight = 158;
constexpr double donePadding = 7;
constexpr double buttonPadding = 5;
constexpr double buttonSpacing = 6;
constexpr double cancelPadding = 10;

double lineHeight(const QFont& font)
{
    return std::ceil(Fonts::metrics(font).height());
}

// Breaks the text into at most `maxLines` lines; an empty text gives none.
QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QTextLayout layout(text, font, Fonts::referenceDevice());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line has no extent until its width is set; its length and the start of the next line
        // follow from this call.
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, and elidedText() shortens it only
        // if it is too wide.
        if (lines.size() == maxLines - 1) {
            lines.append(
                Fonts::metrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

// A lower bound only: compute() widens the panel when the control row needs more.
double ScrollingHUDLayout::panelWidth(double uiScale)
{
    return QuilUIScale::scaledDimension(244, uiScale, 0.95, 1.25);
}

QFont ScrollingHUDLayout::statusFont(double uiScale)
{
    return quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, uiScale);
}

// Monospaced digits keep the line from jittering while the numbers change.
QFont ScrollingHUDLayout::sizeFont(double uiScale)
{
    return quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::monospaced, uiScale);
}

QFont ScrollingHUDLayout::doneFont(double uiScale)
{
    return quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, uiScale);
}

QFont ScrollingHUDLayout::buttonFont(double uiScale)
{
    return quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::standard, uiScale);
}

ScrollingHUDLayout ScrollingHUDLayout::compute(double uiScale, const QString& statusText)
{
    ScrollingHUDLayout layout;
    layout.scale = QuilUIScale::clamp(uiScale);
    const QFont button = buttonFont(uiScale);
    const double cancelWidth =
        std::ceil(Fonts::measureLine(L10n::t(L10nKey::scrollHudCancelButton), button).width()) + 2 * cancelPadding;
    // Wide enough for the longest text the toggle can take, so the panel keeps its width when
    // the mode changes and no language's button is cut.
    double toggleWidth = 0;
    for (L10nKey key :
         {L10nKey::scrollHudEnableAutoButton, L10nKey::scrollHudPauseButton, L10nKey::scrollHudResumeButton})
        toggleWidth = std::max(toggleWidth, std::ceil(Fonts::measureLine(L10n::t(key), button).width()));
    // With a toggle text of 120 and a Cancel text of 60, the row needs 24 + 120 + 20 + 6 + 80 =
    // 250, which beats the 244 of scale 1.
    const double width =
        std::max(panelWidth(uiScale), 2 * padding + toggleWidth + 2 * cancelPadding + buttonSpacing + cancelWidth);
    const double inner = width - 2 * padding;
    double y = padding;

    const QFont status = statusFont(uiScale);
    const double textWidth = inner - dotSize - dotSpacing;
    layout.statusLines = wrapped(statusText, status, textWidth, maxStatusLines);
    // Never lower than the dot, so an empty status still leaves a row of 8. The dot is centred on
    // the whole block: beside two lines of 16 it starts 12 below the top.
    const double statusHeight = std::max(dotSize, lineHeight(status) * double(layout.statusLines.size()));
    layout.statusDot = QRectF(padding, y + (statusHeight - dotSize) / 2, dotSize, dotSize);
    layout.statusText = QRectF(padding + dotSize + dotSpacing, y, textWidth, statusHeight);
    y += statusHeight + spacing;

    layout.previewBox = QRectF(padding, y, inner, previewHeight);
    y += previewHeight + spacing;

    layout.sizeLine = QRectF(padding, y, inner, lineHeight(sizeFont(uiScale)));
    y += layout.sizeLine.height() + spacing;

    layout.doneButton = QRectF(padding, y, inner, lineHeight(doneFont(uiScale)) + 2 * donePadding);
    y += layout.doneButton.height() + spacing;

    const double buttonHeight = lineHeight(button) + 2 * buttonPadding;
    layout.cancelButton = QRectF(padding + inner - cancelWidth, y, cancelWidth, buttonHeight);
    // Takes what Cancel leaves. In the example of 250 that is 226 - 80 - 6 = 140, the toggle's
    // text plus its padding.
    layout.toggleButton = QRectF(padding, y, std::max(0.0, inner - cancelWidth - buttonSpacing), buttonHeight);
    y += buttonHeight + padding;

    // With text lines of 16 (Done 18) and a one-line status, the height adds up to 312.
    layout.size = QSizeF(width, std::ceil(y));
    return layout;
}

L10nKey ScrollingHUDLayout::toggleKey(bool hasAccessibility, ScrollingHUDState::Mode mode)
{
    if (!hasAccessibility)
        return L10nKey::scrollHudEnableAutoButton;
    // Manual scrolling and a reached limit are labelled like a pause.
    return mode == ScrollingHUDState::Mode::autoScrolling ? L10nKey::scrollHudPauseButton
                                                          : L10nKey::scrollHudResumeButton;
}

QColor ScrollingHUDLayout::statusDotColor(ScrollingHUDState::Mode mode)
{
    return mode == ScrollingHUDState::Mode::paused ? QuilloraTheme::color(QuilloraTheme::ColorRole::warning)
                                                   : QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
}

QString ScrollingHUDLayout::sizeText(int width, int height)
{
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height) + QStringLiteral(" px");
}

QRectF ScrollingHUDLayout::fittedPreview(const QSizeF& image, const QRectF& box)
{
    const QRectF area = box.adjusted(4, 4, -4, -4);
    // An empty image or box would mean dividing by zero or a negative size, so it yields an empty
    // rectangle at the centre.
    if (image.isEmpty() || area.isEmpty())
        return QRectF(area.center(), QSizeF(0, 0));
    // The smaller ratio makes both sides fit: 1600 × 4200 in an area of 212 × 150 becomes about 57
    // × 150. Small images are enlarged, 100 × 50 to 212 × 106.
    const double factor = std::min(area.width() / image.width(), area.height() / image.height());
    QRectF fitted(QPointF(0, 0), image * factor);
    fitted.moveCenter(area.center());
    return fitted;
}

} // namespace quillora
