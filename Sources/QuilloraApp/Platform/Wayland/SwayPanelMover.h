#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

namespace quillora {

// Puts a floating panel of ours where we want it on sway, which centres new floating windows:
// once sway has mapped the panel, its IPC moves the panel's container so that the content's
// top-left lands on the point (layout coordinates). Lives as a child of the panel.
class SwayPanelMover final : public QObject {
    Q_OBJECT

public:
    static constexpr int attempts = 40;
    static constexpr int retryMs = 25;

    // The panel's mover (made on first use), now aiming at `topLeft`.
    static void place(QWidget* panel, QPoint topLeft);

private:
    explicit SwayPanelMover(QWidget* panel);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void start();
    void attempt();

    QWidget* m_panel;
    QPoint m_target;
    int m_left = 0;
    QTimer m_retry;
};

} // namespace quillora
