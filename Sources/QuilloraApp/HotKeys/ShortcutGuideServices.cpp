/*
 * Connects a window's shortcut services to the running desktop and the given clipboard.
 */
#include "HotKeys/ShortcutGuideServices.h"

#include "Platform/Clipboard.h"

namespace quillora {

ShortcutGuideServices ShortcutGuideServices::system(std::function<ShortcutGuide()> readGuide, Clipboard& clipboard)
{
    ShortcutGuideServices services;
    // Read before `readGuide` is moved away. The program stays as found here, while shortcutGuide
    // reads anew on each call.
    const auto program = readGuide().settingsProgram;
    services.shortcutGuide = std::move(readGuide);
    services.canOpenShortcutSettings = program.has_value();
    services.openShortcutSettings = [program] {
        SystemShortcutSettingsHelper::openScreenshotShortcutsSettings(program);
    };
    // Holds the clipboard by reference, so it must outlive the services.
    services.copyText = [&clipboard](const QString& text) {
        ClipboardItem item;
        item.add(QStringLiteral("text/plain"), text.toUtf8());
        return clipboard.write(item);
    };
    return services;
}

} // namespace quillora
