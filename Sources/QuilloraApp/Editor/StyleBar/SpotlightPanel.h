#pragma once

#include "Editor/StyleBar/OptionPanel.h"

namespace quillora {

class GridSlider;
class SegmentedPicker;
class ValueLabel;

// Spotlight shape (rectangle or oval) and how much the rest is dimmed.
class SpotlightPanel final : public OptionPanel {
    Q_OBJECT
public:
    explicit SpotlightPanel(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    SegmentedPicker* m_shape;
    ValueLabel* m_label;
    GridSlider* m_slider;
};

} // namespace quillora
