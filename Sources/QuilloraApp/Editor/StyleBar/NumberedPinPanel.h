#pragma once

#include "Editor/StyleBar/OptionPanel.h"

#include <QList>

class QToolButton;
class QMenu;

namespace quillora {

class GridSlider;
class Popover;
class ValueLabel;

// The document-wide pin options: badge size (slider and S/M/L presets), numbering style,
// comments, and the button that opens the pin settings popover.
class NumberedPinPanel final : public OptionPanel {
    Q_OBJECT
public:
    explicit NumberedPinPanel(EditorSession& session, QWidget* parent = nullptr);
    ~NumberedPinPanel() override;

    void refresh() override;
    QMenu* styleMenu() const { return m_styleMenu; }
    // The open popover, or null.
    Popover* popover() const { return m_popover; }
    void togglePopover();

private:
    ValueLabel* m_label;
    GridSlider* m_slider;
    QList<QToolButton*> m_presets;
    QToolButton* m_style;
    QMenu* m_styleMenu;
    QCheckBox* m_comments;
    QToolButton* m_options;
    Popover* m_popover = nullptr;
    // The interface scale the open popover was built at.
    double m_popoverScale = 1;
};

} // namespace quillora
