#pragma once

#include "Editor/StyleBar/OptionPanel.h"

#include <array>

class QLabel;

namespace quillora {

class SegmentedPicker;

// The magnifier's zoom: 1.5×, 2× or 3× (none checked for a zoom read from an item that is none of them).
class MagnifierPanel final : public OptionPanel {
    Q_OBJECT
public:
    static constexpr std::array<double, 3> zooms = {1.5, 2, 3};

    explicit MagnifierPanel(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* m_caption;
    SegmentedPicker* m_zoom;
};

} // namespace quillora
