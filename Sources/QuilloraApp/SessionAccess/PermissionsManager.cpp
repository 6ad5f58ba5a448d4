#include "SessionAccess/PermissionsManager.h"

#include "Localization/L10n.h"
#include "Platform/Null/NullScreenAccessCheck.h"
#include "Platform/SessionBackends.h"

#include <QMessageBox>
#include <QPushButton>

namespace quillora::PermissionsManager {

namespace {

struct Session {
    const SessionBackends* backends = nullptr;
    ScreenAccessCheck* check = nullptr;
};

Session& session()
{
    static Session current;
    return current;
}

const SessionBackends& backends()
{
    return session().backends ? *session().backends : SessionBackends::shared();
}

ScreenAccessCheck& check()
{
    static NullScreenAccessCheck none;
    return session().check ? *session().check : none;
}

ScreenAccessAnswer& lastAnswer()
{
    static ScreenAccessAnswer answer = ScreenAccessAnswer::none;
    return answer;
}

bool capturesThroughPortal()
{
    return backends().screen == ScreenSourceKind::portal;
}

} // namespace

void useSession(const SessionBackends& backends, ScreenAccessCheck& check)
{
    session() = Session{&backends, &check};
}

bool hasScreenRecordingPermission()
{
    return backends().capabilities.fullScreen;
}

bool requestScreenRecordingPermission()
{
    if (!capturesThroughPortal()) {
        return hasScreenRecordingPermission();
    }
    // A stored Deny would answer again without asking: the user asking for access wants the dialog.
    if (lastAnswer() == ScreenAccessAnswer::denied) {
        check().forgetRefusal();
    }
    lastAnswer() = check().test();
    return lastAnswer() == ScreenAccessAnswer::granted;
}

bool hasConfirmedScreenAccess()
{
    if (!capturesThroughPortal()) {
        return hasScreenRecordingPermission();
    }
    return lastAnswer() == ScreenAccessAnswer::granted;
}

bool screenAccessNeedsConsent()
{
    return capturesThroughPortal();
}

ScreenAccessAnswer lastScreenAccessAnswer()
{
    return lastAnswer();
}

void showPermissionAlert()
{
    const QString title = L10n::t(L10nKey::permissionAlertTitle);
    QMessageBox alert(QMessageBox::Information, title, title, QMessageBox::NoButton);
    // On Wayland nothing is granted later: what is missing is a way to capture at all.
    alert.setInformativeText(
        L10n::t(backends().wayland ? L10nKey::permissionWaylandMessage : L10nKey::permissionAlertMessage));
    alert.setWindowModality(Qt::ApplicationModal);
    // No Linux desktop has a screen-capture permission page to open: "Later" is the one answer.
    QPushButton* later = alert.addButton(L10n::t(L10nKey::permissionLater), QMessageBox::RejectRole);
    alert.setDefaultButton(later);
    alert.setEscapeButton(later);
    alert.exec();
}

} // namespace quillora::PermissionsManager
