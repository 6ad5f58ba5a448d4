/*
 * Runs a table of shortcuts and situations through WindowKeyRules::takesKeys and compares each
 * answer with the expected one. The situation is passed as a plain value, so no window or keyboard
 * focus is needed. A row pairs a Shortcut with one of the five shared Context values, and its name
 * is printed when the check fails.
 */
#include "Editor/Window/WindowKeyRules.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

using WindowKeyRules::Context;
using WindowKeyRules::Shortcut;

struct Row {
    const char* name;
    Shortcut shortcut;
    Context context;
    bool takesKeys;
};

TEST(WindowKeyRulesTest, EachCommandTakesItsKeysOnlyInItsContext)
{
    // The fields are set by position: text field in use, crop in progress, image present. Swapping
    // two of these flags in Context would still compile but would change what the rows ask.
    const Context plain{false, false, true};
    const Context typing{true, false, true};
    const Context cropping{false, true, true};
    const Context typingWhileCropping{true, true, true};
    const Context noImage{false, false, false};
    const Row rows[] = {
        {"paste as new", Shortcut::pasteAsNewCapture, plain, true},
        {"paste as new while typing", Shortcut::pasteAsNewCapture, typing, false},
        {"copy and close", Shortcut::copyAndClose, plain, true},
        {"copy and close while typing", Shortcut::copyAndClose, typing, true},
        {"open", Shortcut::openFile, typing, true},
        {"select canvas", Shortcut::selectCanvas, plain, true},
        {"select canvas without image", Shortcut::selectCanvas, noImage, false},
        {"select all in a text field", Shortcut::selectCanvas, typing, false},
        {"copy", Shortcut::copy, noImage, true},
        {"copy in a text field", Shortcut::copy, typing, false},
        {"paste", Shortcut::paste, plain, true},
        {"paste in a text field", Shortcut::paste, typing, false},
        {"apply crop", Shortcut::applyCrop, cropping, true},
        {"return without crop", Shortcut::applyCrop, plain, false},
        {"return in a text field while cropping", Shortcut::applyCrop, typingWhileCropping, false},
        {"cancel crop", Shortcut::cancelCrop, cropping, true},
        {"escape without crop", Shortcut::cancelCrop, plain, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WindowKeyRules::takesKeys(row.shortcut, row.context), row.takesKeys) << row.name;
}

} // namespace
} // namespace quillora
