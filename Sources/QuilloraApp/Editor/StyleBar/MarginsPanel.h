#pragma once

#include "Editor/StyleBar/OptionPanel.h"

class QLabel;

namespace quillora {

class BorderedButton;

class SegmentedPicker;

// The fill of the margins around the picture and the button that removes them.
class MarginsPanel final : public OptionPanel {
    Q_OBJECT
public:
    explicit MarginsPanel(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* m_label;
    SegmentedPicker* m_fill;
    BorderedButton* m_reset;
};

} // namespace quillora
