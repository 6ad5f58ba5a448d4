#include "Settings/GeneralSection.h"

#include "Localization/L10n.h"
#include "Settings/SettingsContext.h"
#include "Settings/ToggleRow.h"
#include "System/AppSettings.h"
#include "Theme/QuilTextStyle.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace quillora {

GeneralSection::GeneralSection(SettingsContext& context, QWidget* parent) : FormSection(parent), m_context(context)
{
    m_launchAtLogin = addToggle("launchAtLoginToggle");
    m_playSound = addToggle("playSoundToggle");
    m_openEditor = addToggle("openEditorToggle");
    m_freeze = addToggle("freezeScreenToggle");
    m_cursor = addToggle("captureCursorToggle");

    AppSettings& settings = m_context.settings;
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
    connect(m_playSound->box(), &QCheckBox::toggled, &settings, &AppSettings::setPlaySound);
    connect(m_openEditor->box(), &QCheckBox::toggled, &settings, &AppSettings::setOpenEditorDirectly);
    connect(m_freeze->box(), &QCheckBox::toggled, &settings, &AppSettings::setFreezeScreenOnSelection);
    connect(m_cursor->box(), &QCheckBox::toggled, &settings, &AppSettings::setCaptureCursor);
    refreshLaunchAtLogin();
    refresh();
}

ToggleRow* GeneralSection::addToggle(const char* objectName)
{
    auto* row = new ToggleRow(objectName, this);
    addRow(row);
    return row;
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
    const std::pair<ToggleRow*, L10nKey> texts[] = {
        {m_launchAtLogin, L10nKey::settingsLaunchAtLogin},   {m_playSound, L10nKey::settingsPlaySound},
        {m_openEditor, L10nKey::settingsOpenEditorDirectly}, {m_freeze, L10nKey::settingsFreezeScreen},
        {m_cursor, L10nKey::settingsCaptureCursor},
    };
    for (const auto& [toggle, key] : texts)
        toggle->setText(L10n::t(key));
    const std::pair<ToggleRow*, bool> values[] = {
        {m_playSound, settings.playSound()},
        {m_openEditor, settings.openEditorDirectly()},
        {m_freeze, settings.freezeScreenOnSelection()},
        {m_cursor, settings.captureCursor()},
    };
    for (const auto& [toggle, value] : values) {
        const QSignalBlocker blocker(toggle->box());
        toggle->box()->setChecked(value);
    }
}

} // namespace quillora
