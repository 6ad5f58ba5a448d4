#pragma once

#include "Editor/StyleBar/OptionPanel.h"

namespace quillora {

class GridSlider;
class ValueLabel;

// Line width for strokes, plus the fill checkbox for rectangles and ellipses.
class StrokePanel final : public OptionPanel {
    Q_OBJECT
public:
    explicit StrokePanel(EditorSession& session, QWidget* parent = nullptr);

    void setShowsFill(bool showsFill);
    void refresh() override;

private:
    ValueLabel* m_label;
    GridSlider* m_slider;
    QCheckBox* m_fill;
    bool m_showsFill = false;
};

} // namespace quillora
