#pragma once

#include "Preferences/LookEvents.h"
#include <QWidget>

class QLabel;
class QToolButton;

namespace quillora {

class EditorSession;

// The one-line bar in the tray's place while the tray is hidden; a click anywhere on it, or on
// its chevron, shows the tray again.
class CollapsedTrayBar final : public QWidget, public LookFollower {
    Q_OBJECT
public:
    explicit CollapsedTrayBar(EditorSession& session, QWidget* parent = nullptr);

    void applyLook() override;

public slots:
    void refresh();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    EditorSession& m_session;
    QLabel* m_title;
    QToolButton* m_show;
};

} // namespace quillora
