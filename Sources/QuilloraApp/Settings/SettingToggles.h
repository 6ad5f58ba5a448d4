#pragma once

#include "Preferences/AppSettings.h"

#include <vector>

namespace quillora {

class FormSection;
class ToggleRow;

// The toggle rows of a form section that show boolean settings, bound by the setting's name:
// each row is made, appended to the section and connected both ways here, and follows its
// setting however it changes.
class SettingToggles final {
public:
    struct Row {
        const AppSettingEntry<bool>& setting;
        // What the window's tests and walkers find the check box by.
        const char* boxName;
    };

    SettingToggles(FormSection& section, AppSettings& settings);

    ToggleRow* add(const Row& row);
    // The labels in the active language and the values, with the boxes' signals blocked.
    void refresh() const;

private:
    struct Bound {
        const AppSettingEntry<bool>& setting;
        ToggleRow* row;
    };
    void refresh(const Bound& bound) const;

    FormSection& m_section;
    AppSettings& m_settings;
    std::vector<Bound> m_bound;
};

} // namespace quillora
