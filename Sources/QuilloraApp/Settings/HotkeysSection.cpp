#include "Settings/HotkeysSection.h"

#include "Localization/L10n.h"
#include "Settings/SettingsContext.h"
#include "System/AppSettings.h"
#include "System/HotKeyRecorderRow.h"
#include "System/HotKeyRecordingAction.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/GradientButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillora {

HotkeysSection::HotkeysSection(SettingsContext& context, QWidget* parent) : FormSection(parent), m_context(context)
{
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        auto* row = new HotKeyRecorderRow(action, m_context.settings, m_context.recordingAction, this);
        m_rows[action] = row;
        addRow(row);
    }

    auto* actions = new QWidget(this);
    auto* column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_replace = new GradientButton(actions);
    m_replace->setObjectName(QStringLiteral("replaceSystemHotkeysButton"));
    m_replace->setPadding(10, 4);
    m_replace->setCornerRadius(6);
    m_desktopSettings = new QPushButton(actions);
    m_desktopSettings->setObjectName(QStringLiteral("desktopShortcutSettingsButton"));
    // Only where the desktop has a program for its keyboard settings: no dead button.
    m_desktopSettings->setVisible(m_context.services.canOpenShortcutSettings);
    m_reset = new QPushButton(actions);
    m_reset->setObjectName(QStringLiteral("resetHotkeysButton"));
    buttons->addWidget(m_replace);
    buttons->addWidget(m_desktopSettings);
    buttons->addStretch(1);
    buttons->addWidget(m_reset);
    column->addLayout(buttons);
    m_instructions = new QLabel(actions);
    m_instructions->setForegroundRole(QPalette::PlaceholderText);
    m_instructions->setWordWrap(true);
    column->addWidget(m_instructions);
    addRow(actions);

    connect(m_replace, &QAbstractButton::clicked, this, &HotkeysSection::applyScreenshotKeysPreset);
    connect(m_reset, &QPushButton::clicked, this, &HotkeysSection::resetToDefaults);
    connect(m_desktopSettings, &QPushButton::clicked, this, [this] {
        if (m_context.services.openShortcutSettings)
            m_context.services.openShortcutSettings();
    });
    refresh();
}

void HotkeysSection::applyScreenshotKeysPreset()
{
    m_context.recordingAction.setValue(std::nullopt);
    m_context.settings.applySystemScreenshotReplacementPreset();
}

void HotkeysSection::resetToDefaults()
{
    m_context.recordingAction.setValue(std::nullopt);
    m_context.settings.resetHotKeysToDefaults();
}

void HotkeysSection::refresh()
{
    const double scale = m_context.settings.uiScale();
    setTitle(L10n::t(L10nKey::settingsSectionHotkeys), quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    const QFont small = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    m_replace->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    m_replace->setText(L10n::t(L10nKey::settingsReplaceSystemHotkeys));
    m_desktopSettings->setFont(small);
    m_desktopSettings->setText(L10n::t(L10nKey::settingsMacOSSettings));
    m_reset->setFont(small);
    m_reset->setText(L10n::t(L10nKey::settingsResetHotkeys));
    m_instructions->setFont(small);
    m_instructions->setText(L10n::t(L10nKey::settingsReplaceSystemInstructions));
}

} // namespace quillora
