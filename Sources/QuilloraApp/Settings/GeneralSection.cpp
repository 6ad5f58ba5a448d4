#include "Settings/GeneralSection.h"

#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Settings/SettingsContext.h"
#include "Settings/ToggleRow.h"
#include "Theme/QuilTextStyle.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace quillora {

namespace {

// The rows under launch at login, in order.
const SettingToggles::Row settingRows[] = {
    {AppSettingEntries::playSound, "playSoundToggle"},
    {AppSettingEntries::openEditorDirectly, "openEditorToggle"},
    {AppSettingEntries::freezeScreenOnSelection, "freezeScreenToggle"},
    {AppSettingEntries::captureCursor, "captureCursorToggle"},
};

} // namespace

GeneralSection::GeneralSection(SettingsContext& context, QWidget* parent)
    : FormSection(parent)
    , m_context(context)
    , m_launchAtLogin(new ToggleRow("launchAtLoginToggle", this))
    , m_toggles(*this, context.settings)
{
    // The login item is no setting: it is read from the autostart entry and written there.
    addRow(m_launchAtLogin);
    for (const SettingToggles::Row& row : settingRows)
        m_toggles.add(row);

    connect(m_launchAtLogin->box(), &QCheckBox::toggled, this, [this](bool wanted) {
        // The entry is read back: a write the file system refused must not leave the toggle on.
        const LoginItem::Outcome outcome = m_context.services.loginItem.apply(wanted);
        {
            const QSignalBlocker blocker(m_launchAtLogin->box());
            m_launchAtLogin->box()->setChecked(outcome.enabled);
        }
        if (outcome.failed && m_context.services.showToast)
            m_context.services.showToast(Wording(L10nKey::settingsLaunchAtLoginFailed), ToastKind::error);
    });
    refreshLaunchAtLogin();
    refresh();
}

void GeneralSection::refreshLaunchAtLogin()
{
    const QSignalBlocker blocker(m_launchAtLogin->box());
    m_launchAtLogin->box()->setChecked(m_context.services.loginItem.isEnabled
                                       && m_context.services.loginItem.isEnabled());
}

void GeneralSection::refresh()
{
    const AppSettings& settings = m_context.settings;
    const double scale = settings.uiScale();
    setTitle(L10n::t(L10nKey::settingsSectionGeneral),
             quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    m_launchAtLogin->setText(L10n::t(L10nKey::settingsLaunchAtLogin));
    m_toggles.refresh();
}

} // namespace quillora
