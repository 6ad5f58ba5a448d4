#pragma once

#include "Actions/HotKeyBinding.h"
#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace quillora {

// What a global shortcut can start. The value is the hot-key identifier the registrar numbers
// the key by; it does not follow the declaration order. Stored overrides are keyed by
// storageKey(), never by this number.
enum class GlobalHotKeyAction : std::uint32_t {
    quickCommentArea = 1,
    captureArea = 2,
    captureWindow = 3,
    captureFullscreen = 4,
    captureScrolling = 8,
    repeatLastArea = 6,
    editFromClipboard = 7,
    openEditor = 5,
};

namespace GlobalHotKeyActions {
inline constexpr Qt::KeyboardModifiers shiftSuper = Qt::ShiftModifier | Qt::MetaModifier;
// `name` is the key of the action's stored override.
struct Row {
    GlobalHotKeyAction value;
    const char* name;
    L10nKey key;
    std::optional<HotKeyBinding> defaultBinding;
};
// Declaration order: the order of every loop over the actions and of the settings rows.
inline constexpr Row table[] = {
    {GlobalHotKeyAction::quickCommentArea, "quickCommentArea", L10nKey::hotkeyActionQuickCommentArea,
     HotKeyBinding{shiftSuper | Qt::Key_2, {}}},
    {GlobalHotKeyAction::captureArea, "captureArea", L10nKey::hotkeyActionCaptureArea,
     HotKeyBinding{shiftSuper | Qt::Key_6, {}}},
    {GlobalHotKeyAction::captureWindow, "captureWindow", L10nKey::hotkeyActionCaptureWindow,
     HotKeyBinding{shiftSuper | Qt::Key_7, {}}},
    {GlobalHotKeyAction::captureFullscreen, "captureFullscreen", L10nKey::hotkeyActionCaptureFullscreen,
     HotKeyBinding{shiftSuper | Qt::Key_8, {}}},
    {GlobalHotKeyAction::captureScrolling, "captureScrolling", L10nKey::hotkeyActionCaptureScrolling,
     HotKeyBinding{shiftSuper | Qt::Key_9, {}}},
    {GlobalHotKeyAction::repeatLastArea, "repeatLastArea", L10nKey::hotkeyActionRepeatLastArea,
     HotKeyBinding{shiftSuper | Qt::Key_R, {}}},
    {GlobalHotKeyAction::editFromClipboard, "editFromClipboard", L10nKey::hotkeyActionEditFromClipboard, std::nullopt},
    {GlobalHotKeyAction::openEditor, "openEditor", L10nKey::hotkeyActionOpenEditor,
     HotKeyBinding{shiftSuper | Qt::Key_E, {}}},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace GlobalHotKeyActions

template <>
struct NameTableOf<GlobalHotKeyAction> {
    static constexpr const auto& rows = GlobalHotKeyActions::table;
};

inline std::uint32_t rawValue(GlobalHotKeyAction action)
{
    return static_cast<std::uint32_t>(action);
}
// 1 to 8 as declared; 0 and anything above 8 give none.
std::optional<GlobalHotKeyAction> globalHotKeyActionFromRawValue(std::uint32_t value);

// The case name ("captureArea"), the key of the action's stored override.
QString storageKey(GlobalHotKeyAction action);
// Shift+Super with a key, or none for editFromClipboard.
std::optional<HotKeyBinding> defaultBinding(GlobalHotKeyAction action);

} // namespace quillora
