#pragma once

#include "Editor/StyleBar/OptionPanel.h"

class QLabel;

namespace quillora {

class SegmentedPicker;

// "Export:", the 2x/1x picker and the pixel size a copy or file would have now.
class ExportSection final : public OptionPanel {
    Q_OBJECT
public:
    explicit ExportSection(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* m_label;
    SegmentedPicker* m_scale;
    QLabel* m_size;
};

} // namespace quillora
