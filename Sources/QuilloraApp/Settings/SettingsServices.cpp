#include "Settings/SettingsServices.h"

#include "HotKeys/SystemShortcutSettingsHelper.h"
#include "Platform/Clipboard.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace quillora {

SettingsServices SettingsServices::system(Clipboard& clipboard)
{
    SettingsServices services;
    services.loginItem = LoginItem::autostartEntry(QCoreApplication::applicationFilePath());
    services.chooseFolder = [](QWidget* parent, const QString& start) -> std::optional<QString> {
        const QString chosen = QFileDialog::getExistingDirectory(parent, QString(), start, QFileDialog::ShowDirsOnly);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    };
    services.now = [] { return QDateTime::currentDateTime(); };
    services.shortcutGuide = ShortcutGuide::forThisSession();
    services.readShortcutGuide = [] { return ShortcutGuide::forThisSession(); };
    services.canOpenShortcutSettings = services.shortcutGuide.settingsProgram.has_value();
    services.openShortcutSettings = [] { SystemShortcutSettingsHelper::openScreenshotShortcutsSettings(); };
    services.copyText = [&clipboard](const QString& text) {
        ClipboardItem item;
        item.add(QStringLiteral("text/plain"), text.toUtf8());
        return clipboard.write(item);
    };
    return services;
}

} // namespace quillora
