/*
 * Fills the settings services with the real desktop's implementations.
 */
#include "Settings/SettingsServices.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace quillora {

SettingsServices SettingsServices::system(ShortcutGuideServices shortcuts)
{
    SettingsServices services;
    // Assigns just the base part; the members this struct adds are set one by one below.
    static_cast<ShortcutGuideServices&>(services) = std::move(shortcuts);
    services.loginItem = LoginItem::autostartEntry(QCoreApplication::applicationFilePath());
    services.chooseFolder = [](QWidget* parent, const QString& start) -> std::optional<QString> {
        const QString chosen = QFileDialog::getExistingDirectory(parent, QString(), start, QFileDialog::ShowDirsOnly);
        // The dialog reports a cancel as an empty string, which becomes nullopt so callers cannot
        // take it for a folder.
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    };
    services.now = [] { return QDateTime::currentDateTime(); };
    return services;
}

} // namespace quillora
