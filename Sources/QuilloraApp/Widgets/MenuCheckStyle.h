#pragma once

#include <QProxyStyle>

namespace quillora {

// The application's style with two changes to menus: a menu marks its chosen item with the icon
// set's check mark and draws nothing beside the others (Qt's own empty boxes beside every choice
// read as a list to tick, not as one choice among several); and an action whose "destructive"
// property is set (Delete) is written in the destructive colour.
class MenuCheckStyle final : public QProxyStyle {
public:
    // Sets the style for the whole application; call once, right after the application exists.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace quillora
