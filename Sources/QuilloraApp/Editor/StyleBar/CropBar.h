#pragma once

#include "Editor/StyleBar/OptionPanel.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace quillora {

// Apply, Cancel and the crop hint, while the crop tool is active.
class CropBar final : public OptionPanel {
    Q_OBJECT
public:
    explicit CropBar(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    QToolButton* m_apply;
    QPushButton* m_cancel;
    QLabel* m_hint;
};

} // namespace quillora
