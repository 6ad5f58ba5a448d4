#pragma once

#include "Editor/StyleBar/OptionPanel.h"

namespace quillora {

class GridSlider;
class ValueLabel;

// Text size and the badge background behind text.
class TextPanel final : public OptionPanel {
    Q_OBJECT
public:
    explicit TextPanel(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    ValueLabel* m_label;
    GridSlider* m_slider;
    QCheckBox* m_background;
};

} // namespace quillora
