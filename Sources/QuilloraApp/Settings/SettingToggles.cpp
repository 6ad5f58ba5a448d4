/*
 * Keeps check boxes and boolean settings in step: a toggled box calls the setting's setter, and
 * the setting's change signal leads back to refresh, which rewrites label and value.
 */
#include "Settings/SettingToggles.h"

#include "Localization/L10n.h"
#include "Settings/FormSection.h"
#include "Settings/ToggleRow.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace quillora {

SettingToggles::SettingToggles(FormSection& section, AppSettings& settings) : m_section(section), m_settings(settings)
{
}

ToggleRow* SettingToggles::add(const Row& row)
{
    auto* toggle = new ToggleRow(row.boxName, &m_section);
    m_section.addRow(toggle);
    const Bound bound{row.setting, toggle};
    m_bound.push_back(bound);
    QObject::connect(toggle->box(), &QCheckBox::toggled, &m_settings,
                     [this, set = row.setting.set](bool value) { (m_settings.*set)(value); });
    // The row is the connection's context, so the link ends with the row.
    QObject::connect(&m_settings, row.setting.changed, toggle, [this, bound] { refresh(bound); });
    refresh(bound);
    return toggle;
}

void SettingToggles::refresh() const
{
    for (const Bound& bound : m_bound)
        refresh(bound);
}

void SettingToggles::refresh(const Bound& bound) const
{
    bound.row->setText(L10n::t(bound.setting.label));
    // Without the blocker, setChecked would emit toggled and call the setter again from inside the
    // setting's own change signal.
    const QSignalBlocker blocker(bound.row->box());
    bound.row->box()->setChecked((m_settings.*bound.setting.get)());
}

} // namespace quillora
