#include "Settings/SettingsServices.h"

#include "System/SystemShortcutSettingsHelper.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace quillora {

SettingsServices SettingsServices::system()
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
    services.canOpenShortcutSettings = SystemShortcutSettingsHelper::isAvailable();
    services.openShortcutSettings = [] { SystemShortcutSettingsHelper::openScreenshotShortcutsSettings(); };
    return services;
}

} // namespace quillora
