#pragma once

#include "Editor/StyleBar/OptionPanel.h"

class QLabel;

namespace quillora {

class BorderedButton;
class GradientButton;

// Apply, Cancel and the crop hint, while the crop tool is active.
class CropBar final : public OptionPanel {
    Q_OBJECT
public:
    explicit CropBar(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    GradientButton* m_apply;
    BorderedButton* m_cancel;
    QLabel* m_hint;
};

} // namespace quillora
