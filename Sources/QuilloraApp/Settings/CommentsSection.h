#pragma once

#include "Settings/FormSection.h"
#include "Settings/SettingPickers.h"
#include "Settings/SettingToggles.h"

namespace quillora {

struct SettingsContext;

// The default paste mode, the comments card's theme and its brand line.
class CommentsSection final : public FormSection {
    Q_OBJECT

public:
    CommentsSection(SettingsContext& context, QWidget* parent = nullptr);

    void refresh();

private:
    SettingsContext& m_context;
    SettingPickers m_pickers;
    SettingToggles m_toggles;
};

} // namespace quillora
