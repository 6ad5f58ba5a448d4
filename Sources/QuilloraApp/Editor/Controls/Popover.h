#pragma once

#include <QFrame>

namespace quillora {

// A small window that closes when the user clicks outside it or presses Escape, shown under
// the widget it belongs to. `dismissed` fires every time it closes, however it closes.
class Popover final : public QFrame {
    Q_OBJECT
public:
    explicit Popover(QWidget* parent = nullptr);

    // Sets the content (the popover takes it over, replacing any earlier content).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // Shows it centred under the anchor's bottom edge, kept on the anchor's screen.
    void showBelow(QWidget& anchor);

signals:
    void dismissed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content = nullptr;
};

} // namespace quillora
