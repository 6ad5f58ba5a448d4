/*
 * Turns one key press into a scale command, or into pass when the press is not for these keys. The
 * key first gives a direction, from where it sits or what it types, and only then do the modifiers
 * choose between interface and canvas. Nothing is kept between presses, so the result depends on
 * the arguments alone.
 */
#include "Shell/UIScaleKeyAction.h"

namespace quillora {

namespace {

enum class Direction { none, in, out, reset };

// By key position (=, - and 0 of the main block), by the keypad's keys, or by what the key types.
Direction directionOf(const UIScaleKeyPress& press)
{
    const bool keypad = press.modifiers.testFlag(Qt::KeypadModifier);
    const auto position = press.keyAtPosition;
    // Tested before minus, so a key that sits at US minus but types + (as on a Swedish layout)
    // enlarges.
    if (position == Qt::Key_Equal || press.qtKey == Qt::Key_Equal || press.qtKey == Qt::Key_Plus)
        return Direction::in;
    if (position == Qt::Key_Minus || press.qtKey == Qt::Key_Minus)
        return Direction::out;
    // With Num Lock off the keypad's 0 reports Insert; the keypad flag keeps the ordinary Insert
    // key out.
    if (position == Qt::Key_0 || press.qtKey == Qt::Key_0 || (keypad && press.qtKey == Qt::Key_Insert))
        return Direction::reset;
    return Direction::none;
}

} // namespace

UIScaleKeyAction uiScaleKeyAction(const UIScaleKeyPress& press, bool editorWindowActive, bool recordingShortcut)
{
    if (recordingShortcut)
        return UIScaleKeyAction::pass;
    const Direction direction = directionOf(press);
    if (direction == Direction::none)
        return UIScaleKeyAction::pass;
    const Qt::KeyboardModifiers m = press.modifiers;
    const bool ctrl = m.testFlag(Qt::ControlModifier);
    const bool alt = m.testFlag(Qt::AltModifier);
    const bool meta = m.testFlag(Qt::MetaModifier);
    const bool shift = m.testFlag(Qt::ShiftModifier);
    if (ctrl && alt && !meta) {
        if (!editorWindowActive)
            return UIScaleKeyAction::pass;
        switch (direction) {
        case Direction::in: return UIScaleKeyAction::zoomCanvasIn;
        case Direction::out: return UIScaleKeyAction::zoomCanvasOut;
        case Direction::reset: return UIScaleKeyAction::resetCanvasZoom;
        case Direction::none: break;
        }
        return UIScaleKeyAction::pass;
    }
    if (ctrl && !alt && !meta) {
        if (direction == Direction::in)
            return UIScaleKeyAction::zoomInUI;
        // Tested after enlarging, because + itself needs Shift on a US layout.
        if (shift)
            return UIScaleKeyAction::pass;
        return direction == Direction::out ? UIScaleKeyAction::zoomOutUI : UIScaleKeyAction::resetUI;
    }
    return UIScaleKeyAction::pass;
}

} // namespace quillora
