/*
 * Builds one Qt style sheet string for a given appearance by filling rule templates with theme
 * colours. Each colour role is looked up for that appearance, faded where asked, written as text
 * by css and put into the numbered places of a template. Nothing is kept between calls, so a
 * change of appearance needs a newly built string.
 */
#include "Theme/AppStyleSheet.h"

#include "Theme/QuilloraTheme.h"

#include <QColor>

namespace quillora::AppStyleSheet {

namespace {

QString css(const QColor& colour)
{
    // Qt reads the fourth number as alpha on the 0 to 255 scale that alpha() returns: opaque black
    // becomes rgba(0,0,0,255).
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

QString build(Appearance appearance)
{
    using QuilloraTheme::ColorRole;
    const auto role = [appearance](ColorRole r) { return css(QuilloraTheme::color(r, appearance)); };
    const auto faded = [appearance](ColorRole r, double opacity) {
        return css(QuilloraTheme::withOpacity(QuilloraTheme::color(r, appearance), opacity));
    };
    // Order matters: between equally specific selectors Qt lets the later rule win. A button
    // pressed with the mouse is hovered too, so :pressed follows :hover, and :flat follows both to
    // keep a flat button transparent under the pointer.
    QString sheet;
    // Bordered buttons: a card-coloured face with a hairline, text in the primary colour.
    sheet += QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:6px;"
                            "padding:2px 10px;}"
                            "QPushButton:hover{background:%4;}"
                            "QPushButton:pressed{background:%3;}"
                            "QPushButton:disabled{color:%5;}"
                            "QPushButton:focus{border-color:%6;}")
                 .arg(role(ColorRole::card), role(ColorRole::text), role(ColorRole::divider), role(ColorRole::input),
                      role(ColorRole::secondaryText), faded(ColorRole::accent, 0.6));
    // Qt matches the property when it polishes the widget, so it has to be set before that or the
    // style applied again.
    sheet +=
        QStringLiteral("QPushButton[role=\"destructive\"]{color:%1;border-color:%2;}"
                       "QPushButton[role=\"destructive\"]:hover{background:%3;}")
            .arg(role(ColorRole::destructive), faded(ColorRole::destructive, 0.4), faded(ColorRole::destructive, 0.1));
    // Flat buttons are quiet links: no face, the secondary colour.
    sheet += QStringLiteral("QPushButton:flat{background:transparent;border:none;padding:0px;color:%1;}")
                 .arg(role(ColorRole::secondaryText));
    // Segmented pickers: a sunken track, the chosen segment on the accent with white text.
    sheet += QStringLiteral("quillora--SegmentedPicker{background:%1;border-radius:6px;}"
                            "quillora--SegmentedPicker>QToolButton{background:transparent;color:%2;border:none;"
                            "border-radius:5px;padding:1px 8px;margin:1px;}"
                            "quillora--SegmentedPicker>QToolButton:hover{background:%3;}"
                            "quillora--SegmentedPicker>QToolButton:checked{background:%4;color:%5;}")
                 .arg(role(ColorRole::input), role(ColorRole::text), role(ColorRole::divider), role(ColorRole::accent),
                      role(ColorRole::onAccent));
    return sheet;
}

} // namespace quillora::AppStyleSheet
