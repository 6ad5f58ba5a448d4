#pragma once

#include "Editor/StyleBar/OptionPanel.h"

namespace quillora {

class GridSlider;
class SegmentedPicker;
class ValueLabel;

// Redaction mode, and the strength for the pixelate and blur modes.
class RedactPanel final : public OptionPanel {
    Q_OBJECT
public:
    explicit RedactPanel(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    SegmentedPicker* m_mode;
    ValueLabel* m_label;
    GridSlider* m_slider;
};

} // namespace quillora
