/*
 * Checks when the permission manager asks for screen access, what it remembers of the answers and
 * what its alert says. Sessions are mostly built by hand to choose the screen source, and a
 * scripted check stands in for the test capture and logs the calls it gets. The alert is modal and
 * blocks its caller, so a timer started beforehand reads and answers it from inside the alert's
 * event loop. The alert tests switch the shared language preference and put it back as soon as the
 * alert has closed.
 */
#include "SessionAccess/PermissionsManager.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <vector>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// Answers each test capture with the next answer in line, noting what it was asked.
class ScriptedAccessCheck final : public ScreenAccessCheck {
public:
    // Used up from front to back, one for each test() call. With denied and granted queued, the
    // first call returns denied, the second granted, and a third finds the list empty and returns
    // failed.
    std::vector<ScreenAccessAnswer> answers;
    // Keeps the order of the calls as well as their number, so a test can tell that "forget" came
    // before the second "test".
    QStringList calls;

    ScreenAccessAnswer test() override
    {
        calls << QStringLiteral("test");
        const ScreenAccessAnswer next = answers.empty() ? ScreenAccessAnswer::failed : answers.front();
        // Calling erase with begin() of an empty vector is undefined, so the empty case is
        // skipped.
        if (!answers.empty())
            answers.erase(answers.begin());
        return next;
    }
    void forgetRefusal() override { calls << QStringLiteral("forget"); }
};

// Sets only the three values these tests vary; the rest of SessionBackends keeps its defaults.
SessionBackends session(ScreenSourceKind screen, bool fullScreen, bool wayland)
{
    SessionBackends backends;
    backends.screen = screen;
    backends.capabilities.fullScreen = fullScreen;
    backends.wayland = wayland;
    return backends;
}

// Copies of the alert's texts, since they are compared after the alert has closed.
struct SeenAlert {
    QString title;
    QString text;
    QString informativeText;
    QStringList buttons;
};

// Shows the alert and answers it with the button whose text is `answer`, noting what it showed.
SeenAlert showAndAnswer(const QString& answer,
                        const SessionBackends& backends = session(ScreenSourceKind::x11, true, false))
{
    ScriptedAccessCheck check;
    const PermissionsManager permissions(backends, check);
    SeenAlert seen;
    QTimer poll;
    poll.setInterval(10);
    // showPermissionAlert does not return until the box is answered, so this handler runs in the
    // event loop that the box itself keeps going.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may not be up at the first tick; the timer simply tries again 10 ms later.
        if (box == nullptr) {
            return;
        }
        // Stopped before the box is read, so a later tick cannot add the buttons to the list a
        // second time.
        poll.stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            // The label must match exactly, in the language in force. With no match nothing closes
            // the box, and the polling has already stopped, so the test would wait forever. The
            // loop continues after the click, so buttons after the matching one are listed too.
            if (button->text() == answer) {
                button->click();
            }
        }
    });
    poll.start();
    permissions.showPermissionAlert();
    return seen;
}

} // namespace

TEST(PermissionsManager, WithoutAnXConnectionNothingIsGranted)
{
    // The offscreen platform's own session stands for one without X11, like Wayland.
    ScriptedAccessCheck check;
    PermissionsManager permissions(SessionBackends::detect(), check);
    EXPECT_FALSE(permissions.hasScreenRecordingPermission());
    EXPECT_FALSE(permissions.requestScreenRecordingPermission());
    // With no way to capture the screen, the request is turned down without a test capture.
    EXPECT_TRUE(check.calls.isEmpty());
}

// Only the portal is asked; a Deny it stored is dropped before the user's next request, so that
// the dialog shows again, and the last answer is what the first-run window reads.
TEST(PermissionsManager, OnlyThePortalIsAskedAndAStoredDenyIsForgottenBeforeAskingAgain)
{
    using A = ScreenAccessAnswer;
    // One session with its scripted answers. The length of granted also sets how many requests are
    // made.
    struct Row {
        const char* name;
        SessionBackends backends;
        std::vector<A> answers; // the check's, in turn
        std::vector<bool> granted; // one request each
        QStringList calls;
        bool confirmed;
        A last;
    };
    // In the row that denies and then grants, the first request logs "test" and returns false. The
    // second logs "forget", then "test", and returns true. A refused answer leads to no "forget",
    // because only a denial is stored. The x11 and screencopy rows count as confirmed although
    // their last answer stays none.
    const Row rows[] = {
        {"x11 asks nobody", session(ScreenSourceKind::x11, true, false), {}, {true}, {}, true, A::none},
        {"screencopy asks nobody", session(ScreenSourceKind::screencopy, true, true), {}, {true}, {}, true, A::none},
        {"portal grants",
         session(ScreenSourceKind::portal, true, true),
         {A::granted},
         {true},
         {"test"},
         true,
         A::granted},
        {"portal denies, then grants",
         session(ScreenSourceKind::portal, true, true),
         {A::denied, A::granted},
         {false, true},
         {"test", "forget", "test"},
         true,
         A::granted},
        {"portal refuses twice: nothing stored to forget",
         session(ScreenSourceKind::portal, true, true),
         {A::refused, A::refused},
         {false, false},
         {"test", "test"},
         false,
         A::refused},
        {"granted, then denied",
         session(ScreenSourceKind::portal, true, true),
         {A::granted, A::denied},
         {true, false},
         {"test", "test"},
         false,
         A::denied},
    };
    for (const Row& row : rows) {
        // A new check and manager for each row, because the manager remembers its last answer.
        ScriptedAccessCheck check;
        check.answers = row.answers;
        PermissionsManager permissions(row.backends, check);
        std::vector<bool> granted;
        for (std::size_t i = 0; i < row.granted.size(); ++i)
            granted.push_back(permissions.requestScreenRecordingPermission());
        EXPECT_EQ(granted, row.granted) << row.name;
        EXPECT_EQ(check.calls, row.calls) << row.name;
        EXPECT_EQ(permissions.hasConfirmedScreenAccess(), row.confirmed) << row.name;
        EXPECT_EQ(permissions.lastScreenAccessAnswer(), row.last) << row.name;
        EXPECT_EQ(permissions.screenAccessNeedsConsent(), row.backends.screen == ScreenSourceKind::portal) << row.name;
    }
}

TEST(PermissionsManager, AlertShowsTheCatalogueTextsAndLaterCloses)
{
    LocalizationManager& localization = LocalizationManager::shared();
    const AppLanguagePreference before = localization.preference();
    localization.setPreference(AppLanguagePreference::specific(AppLanguage::en));
    const SeenAlert seen = showAndAnswer("Later");
    // Restored before the checks, so the expected texts below name their language through
    // L10n::resolve instead of relying on the current one.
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
    // The button is found by its label, so the answer has to be the German text as well.
    const SeenAlert seen = showAndAnswer(L10n::resolve(L10nKey::permissionLater, AppLanguage::de));
    localization.setPreference(before);

    EXPECT_EQ(seen.title, L10n::resolve(L10nKey::permissionAlertTitle, AppLanguage::de));
    EXPECT_EQ(seen.informativeText, L10n::resolve(L10nKey::permissionAlertMessage, AppLanguage::de));
    EXPECT_EQ(seen.buttons, QStringList{"Später"});
}

TEST(PermissionsManager, AlertOnWaylandSaysWhatIsMissingRatherThanAskingToGrant)
{
    LocalizationManager& localization = LocalizationManager::shared();
    const AppLanguagePreference before = localization.preference();
    localization.setPreference(AppLanguagePreference::specific(AppLanguage::en));
    // A Wayland session with no screen source: there is no permission to grant here, so a
    // different message is expected.
    const SeenAlert seen = showAndAnswer("Later", session(ScreenSourceKind::none, false, true));
    localization.setPreference(before);

    EXPECT_EQ(seen.informativeText, L10n::resolve(L10nKey::permissionWaylandMessage, AppLanguage::en));
    EXPECT_EQ(seen.buttons, QStringList{"Later"});
}
