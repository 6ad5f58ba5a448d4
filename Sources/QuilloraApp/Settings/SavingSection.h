#pragma once

#include "Settings/FormSection.h"
#include "Settings/SettingPickers.h"

class QLabel;
class QLineEdit;

namespace quillora {

class BorderedButton;

class ElidedPathLabel;
struct SettingsContext;

// The image format, the output scale, the file-name template with a live example and the
// folder saves go to.
class SavingSection final : public FormSection {
    Q_OBJECT

public:
    SavingSection(SettingsContext& context, QWidget* parent = nullptr);

    void refresh();
    QString exampleText() const;

private:
    QWidget* makeTemplateRow();
    QWidget* makeFolderRow();
    void chooseFolder();

    SettingsContext& m_context;
    SettingPickers m_pickers;
    QLabel* m_templateLabel = nullptr;
    QLineEdit* m_template = nullptr;
    QLabel* m_example = nullptr;
    QLabel* m_folderLabel = nullptr;
    ElidedPathLabel* m_folderPath = nullptr;
    BorderedButton* m_chooseFolder = nullptr;
};

} // namespace quillora
