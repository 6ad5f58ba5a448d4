#pragma once

#include "Platform/DesktopWindows.h"

namespace quillora {

// sway's IPC where Wayland lets a client neither place, raise nor follow the pointer.
class SwayDesktopWindows final : public DesktopWindows {
public:
    explicit SwayDesktopWindows(QString socket) : m_socket(std::move(socket)) {}

    // A request from another process (--action) has no input token to raise a window with: the
    // IPC focuses it instead. A window shown just now is mapped a moment later, and sway does not
    // focus it by itself while a full-screen window of ours (the overlay) is still up: it is
    // focused once it is there.
    void focusWindowTitled(QWidget& window, const QString& title) override;
    void placePanel(QWidget& panel, QPoint topLeft) override;
    // Also drops the panel's border.
    bool moveUnderPointer(const QWidget& panel) override;
    // The pointer on the output that has the focus.
    QPoint pointer(QPoint qtPointer) const override;

private:
    QString m_socket;
};

} // namespace quillora
