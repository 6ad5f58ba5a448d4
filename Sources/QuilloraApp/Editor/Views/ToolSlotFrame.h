#pragma once

#include <QWidget>

namespace quillora {

// One slot of the tool palette: holds the slot's buttons and paints the slot's background, the
// brand gradient when it holds the active tool, a light tint when hovered. It reports the
// pointer entering and leaving the slot as a whole, not each of its buttons.
class ToolSlotFrame final : public QWidget {
    Q_OBJECT

public:
    explicit ToolSlotFrame(QWidget* parent = nullptr);

    void setLook(bool active, bool hovered);
    bool isActive() const { return m_active; }
    bool isHovered() const { return m_hovered; }

signals:
    void entered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = false;
    bool m_hovered = false;
};

} // namespace quillora
