#include "SessionAccess/PermissionsManager.h"

#include "Localization/L10n.h"

#include <QMessageBox>
#include <QPushButton>

namespace quillora {

PermissionsManager::PermissionsManager(SessionBackends backends, ScreenAccessCheck& check)
    : m_backends(std::move(backends))
    , m_check(check)
{
}

bool PermissionsManager::hasScreenRecordingPermission() const
{
    return m_backends.capabilities.fullScreen;
}

bool PermissionsManager::requestScreenRecordingPermission()
{
    if (!screenAccessNeedsConsent()) {
        return hasScreenRecordingPermission();
    }
    // A stored Deny would answer again without asking: the user asking for access wants the dialog.
    if (m_lastAnswer == ScreenAccessAnswer::denied) {
        m_check.forgetRefusal();
    }
    m_lastAnswer = m_check.test();
    return m_lastAnswer == ScreenAccessAnswer::granted;
}

bool PermissionsManager::hasConfirmedScreenAccess() const
{
    if (!screenAccessNeedsConsent()) {
        return hasScreenRecordingPermission();
    }
    return m_lastAnswer == ScreenAccessAnswer::granted;
}

bool PermissionsManager::screenAccessNeedsConsent() const
{
    return m_backends.screen == ScreenSourceKind::portal;
}

void PermissionsManager::showPermissionAlert() const
{
    const QString title = L10n::t(L10nKey::permissionAlertTitle);
    QMessageBox alert(QMessageBox::Information, title, title, QMessageBox::NoButton);
    // On Wayland nothing is granted later: what is missing is a way to capture at all.
    alert.setInformativeText(
        L10n::t(m_backends.wayland ? L10nKey::permissionWaylandMessage : L10nKey::permissionAlertMessage));
    alert.setWindowModality(Qt::ApplicationModal);
    // No Linux desktop has a screen-capture permission page to open: "Later" is the one answer.
    QPushButton* later = alert.addButton(L10n::t(L10nKey::permissionLater), QMessageBox::RejectRole);
    alert.setDefaultButton(later);
    alert.setEscapeButton(later);
    alert.exec();
}

} // namespace quillora
