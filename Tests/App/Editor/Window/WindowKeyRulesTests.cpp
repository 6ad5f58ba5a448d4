#include "Editor/Window/WindowKeyRules.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

using WindowKeyRules::Context;
using WindowKeyRules::Shortcut;

struct Row {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Context context;
    std::optional<Shortcut> shortcut;
};

TEST(WindowKeyRulesTest, EachShortcutInItsContext)
{
    const Context plain{false, false, true};
    const Context typing{true, false, true};
    const Context cropping{false, true, true};
    const Context noImage{false, false, false};
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Row rows[] = {
        {"paste as new", Qt::Key_V, ctrlShift, plain, Shortcut::pasteAsNewCapture},
        {"paste as new while typing", Qt::Key_V, ctrlShift, typing, std::nullopt},
        {"copy and close", Qt::Key_Return, ctrl, plain, Shortcut::copyAndClose},
        {"copy and close while typing", Qt::Key_Enter, ctrl, typing, Shortcut::copyAndClose},
        {"open", Qt::Key_O, ctrl, typing, Shortcut::openFile},
        {"select canvas", Qt::Key_A, ctrl, plain, Shortcut::selectCanvas},
        {"select canvas without image", Qt::Key_A, ctrl, noImage, std::nullopt},
        {"select all in a text field", Qt::Key_A, ctrl, typing, std::nullopt},
        {"copy", Qt::Key_C, ctrl, noImage, Shortcut::copy},
        {"copy in a text field", Qt::Key_C, ctrl, typing, std::nullopt},
        {"paste", Qt::Key_V, ctrl, plain, Shortcut::paste},
        {"paste in a text field", Qt::Key_V, ctrl, typing, std::nullopt},
        {"apply crop", Qt::Key_Return, Qt::NoModifier, cropping, Shortcut::applyCrop},
        {"apply crop keypad", Qt::Key_Enter, Qt::KeypadModifier, cropping, Shortcut::applyCrop},
        {"return without crop", Qt::Key_Return, Qt::NoModifier, plain, std::nullopt},
        {"cancel crop", Qt::Key_Escape, Qt::NoModifier, cropping, Shortcut::cancelCrop},
        {"escape without crop", Qt::Key_Escape, Qt::NoModifier, plain, std::nullopt},
        {"escape with shift", Qt::Key_Escape, Qt::ShiftModifier, cropping, std::nullopt},
        {"ctrl alt c", Qt::Key_C, ctrl | Qt::AltModifier, plain, std::nullopt},
        {"ctrl shift c", Qt::Key_C, ctrlShift, plain, std::nullopt},
        {"ctrl z is the toolbar's", Qt::Key_Z, ctrl, plain, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WindowKeyRules::match(row.key, row.modifiers, row.context), row.shortcut) << row.name;
}

} // namespace
} // namespace quillora
