#pragma once

#include "Platform/DesktopWindows.h"

namespace quillora {

// sway's IPC where Wayland lets a client neither place, raise nor follow the pointer.
class SwayDesktopWindows final : public DesktopWindows {
public:
    explicit SwayDesktopWindows(QString socket) : m_socket(std::move(socket)) {}

    // A request from another process (--action) has no input token to raise a window with: the
    // IPC focuses it instead. A window shown just now is not mapped yet, and sway focuses a new
    // window by itself.
    void focusWindowTitled(const QString& title) override;
    void placePanel(QWidget& panel, QPoint topLeft) override;
    // The pointer on the output that has the focus.
    QPoint pointer(QPoint qtPointer) const override;

private:
    QString m_socket;
};

} // namespace quillora
