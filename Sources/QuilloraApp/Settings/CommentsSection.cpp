#include "Settings/CommentsSection.h"

#include "Localization/L10n.h"
#include "Settings/PickerRow.h"
#include "Settings/SettingsContext.h"
#include "Settings/SettingsRules.h"
#include "System/AppSettings.h"
#include "Theme/QuilTextStyle.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace quillora {

CommentsSection::CommentsSection(SettingsContext& context, QWidget* parent)
    : FormSection(parent)
    , m_context(context)
    , m_toggles(*this, context.settings)
{
    const PickerRow copyMode = PickerRow::make(this, "copyModePicker");
    m_copyModeLabel = copyMode.title;
    m_copyMode = copyMode.picker;
    for (const CopyMode mode : SettingsRules::offeredCopyModes())
        m_copyMode->addItem(QString(), rawValue(mode));
    addRow(copyMode.row);

    const PickerRow footer = PickerRow::make(this, "footerThemePicker");
    m_footerLabel = footer.title;
    m_footer = footer.picker;
    for (const FooterTheme theme : FooterThemes::allCases)
        m_footer->addItem(QString(), rawValue(theme));
    addRow(footer.row);

    m_toggles.add({AppSettingEntries::showBrandWatermark, "watermarkToggle"});

    AppSettings& settings = m_context.settings;
    connect(m_copyMode, &QComboBox::activated, this, [this, &settings](int index) {
        if (const auto mode = copyModeFromRawValue(m_copyMode->itemData(index).toString()))
            settings.setDefaultCopyMode(*mode);
    });
    connect(m_footer, &QComboBox::activated, this, [this, &settings](int index) {
        if (const auto theme = footerThemeFromRawValue(m_footer->itemData(index).toString()))
            settings.setFooterTheme(*theme);
    });
    refresh();
}

void CommentsSection::refresh()
{
    const AppSettings& settings = m_context.settings;
    const double scale = settings.uiScale();
    setTitle(L10n::t(L10nKey::settingsSectionComments),
             quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    m_copyModeLabel->setText(L10n::t(L10nKey::settingsDefaultCopyMode));
    m_footerLabel->setText(L10n::t(L10nKey::settingsFooterTheme));

    const QSignalBlocker copyBlocker(m_copyMode);
    for (int index = 0; index < m_copyMode->count(); ++index) {
        if (const auto mode = copyModeFromRawValue(m_copyMode->itemData(index).toString()))
            m_copyMode->setItemText(index, displayName(*mode));
    }
    // Comments only has no entry: the picker then shows no selection.
    m_copyMode->setCurrentIndex(m_copyMode->findData(rawValue(settings.defaultCopyMode())));

    const QSignalBlocker footerBlocker(m_footer);
    for (int index = 0; index < m_footer->count(); ++index) {
        if (const auto theme = footerThemeFromRawValue(m_footer->itemData(index).toString()))
            m_footer->setItemText(index, displayName(*theme));
    }
    m_footer->setCurrentIndex(m_footer->findData(rawValue(settings.footerTheme())));

    m_toggles.refresh();
}

} // namespace quillora
