#pragma once

#include "Localization/L10nKey.h"
#include "Scrolling/ScrollingHUDState.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>

namespace quillora {

// Where everything of the scrolling capture's heads-up panel goes, in logical pixels from the
// panel's top-left corner, and the panel's size: a column of status row, preview box, size
// line, Done button and control row, 10 apart, inside 12 of padding, as wide as the interface
// scale makes it (244 at 1, 232 to 305 over the range). The panel takes its size from here.
struct ScrollingHUDLayout {
    double scale = 1;
    QSizeF size;
    QRectF statusDot;
    QRectF statusText;
    // At most maxStatusLines lines, the last cut with an ellipsis: every status of the catalogue
    // fits whole in every language, so only an unforeseen text is ever cut.
    QStringList statusLines;
    static constexpr int maxStatusLines = 4;
    QRectF previewBox;
    QRectF sizeLine;
    QRectF doneButton;
    QRectF toggleButton;
    QRectF cancelButton;

    static ScrollingHUDLayout compute(double uiScale, const QString& statusText);

    // The panel's width at an interface scale.
    static double panelWidth(double uiScale);
    // The toggle button: Pause while auto-scrolling and Auto otherwise when synthetic input is
    // available, else the button that enables auto-scrolling.
    static L10nKey toggleKey(bool hasAccessibility, ScrollingHUDState::Mode mode);
    // Orange while paused, the accent colour otherwise.
    static QColor statusDotColor(ScrollingHUDState::Mode mode);
    // "1600 × 4200 px", digits without grouping.
    static QString sizeText(int width, int height);
    // The preview fitted into the box inside 4 of padding, aspect ratio kept, centred.
    static QRectF fittedPreview(const QSizeF& image, const QRectF& box);

    static QFont statusFont(double uiScale);
    static QFont sizeFont(double uiScale);
    static QFont doneFont(double uiScale);
    static QFont buttonFont(double uiScale);
};

} // namespace quillora
