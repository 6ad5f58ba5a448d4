#include "System/PermissionsManager.h"

#include "Localization/L10n.h"
#include "Platform/Portal/PortalPermissionStore.h"
#include "Platform/Portal/PortalScreenshot.h"
#include "Platform/SessionBackends.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

namespace quillora::PermissionsManager {

bool hasScreenRecordingPermission()
{
    return SessionBackends::shared().capabilities.fullScreen;
}

namespace {

// The desktop's consent dialog waits for the user.
constexpr int testCaptureTimeoutMs = 120000;

ScreenAccessAnswer& lastAnswer()
{
    static ScreenAccessAnswer answer = ScreenAccessAnswer::none;
    return answer;
}

bool capturesThroughPortal()
{
    return SessionBackends::shared().screen == ScreenSourceKind::portal;
}

} // namespace

bool requestScreenRecordingPermission()
{
    if (!capturesThroughPortal()) {
        return hasScreenRecordingPermission();
    }
    // A stored Deny would answer again without asking: the user asking for access wants the dialog.
    if (lastAnswer() == ScreenAccessAnswer::denied) {
        PortalPermissionStore::forgetScreenshotRefusal();
    }
    PortalScreenshot portal;
    lastAnswer() = testScreenAccess(portal);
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

ScreenAccessAnswer testScreenAccess(PortalScreenshot& portal)
{
    QElapsedTimer clock;
    clock.start();
    const Expected<QImage> shot = portal.takeAndWait(false, testCaptureTimeoutMs);
    return screenAccessAnswer(shot, clock.elapsed());
}

ScreenAccessAnswer screenAccessAnswer(const Expected<QImage>& shot, qint64 elapsedMs)
{
    if (shot) {
        return ScreenAccessAnswer::granted;
    }
    switch (shot.error().code()) {
    case ErrorCode::screenshotCancelled:
        return elapsedMs < unaskedAnswerMs ? ScreenAccessAnswer::refusedUnasked : ScreenAccessAnswer::refused;
    case ErrorCode::screenshotFailed: return ScreenAccessAnswer::denied;
    default: return ScreenAccessAnswer::failed;
    }
}

void showPermissionAlert()
{
    const QString title = L10n::t(L10nKey::permissionAlertTitle);
    QMessageBox alert(QMessageBox::Information, title, title, QMessageBox::NoButton);
    // On Wayland nothing is granted later: what is missing is a way to capture at all.
    alert.setInformativeText(L10n::t(SessionBackends::shared().wayland ? L10nKey::permissionWaylandMessage
                                                                       : L10nKey::permissionAlertMessage));
    alert.setWindowModality(Qt::ApplicationModal);
    // No Linux desktop has a screen-capture permission page to open: "Later" is the one answer.
    QPushButton* later = alert.addButton(L10n::t(L10nKey::permissionLater), QMessageBox::RejectRole);
    alert.setDefaultButton(later);
    alert.setEscapeButton(later);
    alert.exec();
}

} // namespace quillora::PermissionsManager
