#pragma once

#include "Editor/StyleBar/OptionPanel.h"

class QToolButton;

namespace quillora {

// Zoom out, the zoom read-out that resets to fitting, and zoom in.
class ZoomControls final : public OptionPanel {
    Q_OBJECT
public:
    explicit ZoomControls(EditorSession& session, QWidget* parent = nullptr);
    void refresh() override;

private:
    QToolButton* m_out;
    QToolButton* m_reset;
    QToolButton* m_in;
};

} // namespace quillora
