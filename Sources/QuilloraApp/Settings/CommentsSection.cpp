/*
 * Offers the copy mode, the footer theme and the brand watermark as form rows tied to settings
 * entries. The picker and toggle helpers are given this section to add their rows to; the class
 * itself only sets the title and passes refresh() on to both.
 */
#include "Settings/CommentsSection.h"

#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Settings/SettingsContext.h"
#include "Settings/SettingsRules.h"
#include "Theme/QuilTextStyle.h"

namespace quillora {

CommentsSection::CommentsSection(SettingsContext& context, QWidget* parent)
    : FormSection(parent)
    , m_context(context)
    , m_pickers(*this, context.settings)
    , m_toggles(*this, context.settings)
{
    // Comments only is not offered: the picker then shows no selection.
    m_pickers.add(AppSettingEntries::defaultCopyMode, "copyModePicker", SettingsRules::offeredCopyModes());
    m_pickers.add(AppSettingEntries::footerTheme, "footerThemePicker", FooterThemes::allCases);
    m_toggles.add({AppSettingEntries::showBrandWatermark, "watermarkToggle"});
    // Comes after the rows are added, so the first refresh reaches them all.
    refresh();
}

void CommentsSection::refresh()
{
    const AppSettings& settings = m_context.settings;
    const double scale = settings.uiScale();
    setTitle(L10n::t(L10nKey::settingsSectionComments),
             quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    m_pickers.refresh();
    m_toggles.refresh();
}

} // namespace quillora
