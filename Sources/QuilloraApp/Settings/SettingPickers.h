#pragma once

#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Settings/FormSection.h"
#include "Settings/PickerRow.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <functional>
#include <vector>

namespace quillora {

// The picker rows of a form section that show enumerated settings, bound by the setting's name:
// each row is made with the values it offers (stored as their raw values), appended to the
// section and connected both ways here, and follows its setting however it changes. A value it
// does not offer selects nothing.
class SettingPickers final {
public:
    SettingPickers(FormSection& section, AppSettings& settings) : m_section(section), m_settings(settings) {}

    template <typename T, typename Values>
    void add(const AppSettingEntry<T>& setting, const char* pickerName, const Values& offered);
    // The titles and item texts in the active language and the selections, with the pickers'
    // signals blocked.
    void refresh() const
    {
        for (const auto& refreshRow : m_refreshers)
            refreshRow();
    }

private:
    FormSection& m_section;
    AppSettings& m_settings;
    std::vector<std::function<void()>> m_refreshers;
};

template <typename T, typename Values>
void SettingPickers::add(const AppSettingEntry<T>& setting, const char* pickerName, const Values& offered)
{
    const std::vector<T> values(std::begin(offered), std::end(offered));
    const PickerRow row = PickerRow::make(&m_section, pickerName);
    for (const T& value : values)
        row.picker->addItem(QString(), rawValue(value));
    m_section.addRow(row.row);

    AppSettings& settings = m_settings;
    const auto refreshRow = [&settings, &setting, row, values] {
        row.title->setText(L10n::t(setting.label));
        const QSignalBlocker blocker(row.picker);
        for (int index = 0; index < static_cast<int>(values.size()); ++index)
            row.picker->setItemText(index, displayName(values[static_cast<std::size_t>(index)]));
        row.picker->setCurrentIndex(row.picker->findData(rawValue((settings.*setting.get)())));
    };
    QObject::connect(row.picker, &QComboBox::activated, &settings, [&settings, &setting, values](int index) {
        if (index >= 0 && index < static_cast<int>(values.size()))
            (settings.*setting.set)(values[static_cast<std::size_t>(index)]);
    });
    QObject::connect(&settings, setting.changed, row.picker, refreshRow);
    refreshRow();
    m_refreshers.push_back(refreshRow);
}

} // namespace quillora
