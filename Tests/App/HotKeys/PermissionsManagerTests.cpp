#include "SessionAccess/PermissionsManager.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

struct SeenAlert {
    QString title;
    QString text;
    QString informativeText;
    QStringList buttons;
};

// Shows the alert and answers it with the button whose text is `answer`, noting what it showed.
SeenAlert showAndAnswer(const QString& answer)
{
    SeenAlert seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        poll.stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            if (button->text() == answer) {
                button->click();
            }
        }
    });
    poll.start();
    PermissionsManager::showPermissionAlert();
    return seen;
}

} // namespace

TEST(PermissionsManager, WithoutAnXConnectionNothingIsGranted)
{
    // The offscreen platform stands for a session without X11, like Wayland.
    EXPECT_FALSE(PermissionsManager::hasScreenRecordingPermission());
    EXPECT_FALSE(PermissionsManager::requestScreenRecordingPermission());
}

TEST(PermissionsManager, AlertShowsTheCatalogueTextsAndLaterCloses)
{
    LocalizationManager& localization = LocalizationManager::shared();
    const AppLanguagePreference before = localization.preference();
    localization.setPreference(AppLanguagePreference::specific(AppLanguage::en));
    const SeenAlert seen = showAndAnswer("Later");
    localization.setPreference(before);

    EXPECT_EQ(seen.title, "Screen Recording Access Required");
    EXPECT_EQ(seen.text, "Screen Recording Access Required");
    EXPECT_EQ(seen.informativeText, L10n::resolve(L10nKey::permissionAlertMessage, AppLanguage::en));
    EXPECT_TRUE(seen.informativeText.startsWith("To let Quillora capture regions"));
    // No session has a page to open, so only "Later" is offered rather than a dead button.
    EXPECT_EQ(seen.buttons, QStringList{"Later"});
}

TEST(PermissionsManager, AlertFollowsALanguageChange)
{
    LocalizationManager& localization = LocalizationManager::shared();
    const AppLanguagePreference before = localization.preference();
    localization.setPreference(AppLanguagePreference::specific(AppLanguage::de));
    const SeenAlert seen = showAndAnswer(L10n::resolve(L10nKey::permissionLater, AppLanguage::de));
    localization.setPreference(before);

    EXPECT_EQ(seen.title, L10n::resolve(L10nKey::permissionAlertTitle, AppLanguage::de));
    EXPECT_EQ(seen.informativeText, L10n::resolve(L10nKey::permissionAlertMessage, AppLanguage::de));
    EXPECT_EQ(seen.buttons, QStringList{"Später"});
}
