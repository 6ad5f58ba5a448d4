#pragma once

#include "Settings/FormSection.h"
#include "Settings/SettingToggles.h"

class QComboBox;
class QLabel;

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
    QLabel* m_copyModeLabel = nullptr;
    QComboBox* m_copyMode = nullptr;
    QLabel* m_footerLabel = nullptr;
    QComboBox* m_footer = nullptr;
    SettingToggles m_toggles;
};

} // namespace quillora
