#pragma once

#include "Widgets/HidingWindow.h"

namespace quillora {

// The one editor window, with the desktop's usual decorations. Closing it hides it (it is reused
// for the rest of the process) after the owner has had its say; minimising does not count as
// closing.
class EditorWindow final : public HidingWindow {
    Q_OBJECT

public:
    static constexpr QSize initialSize{1160, 760};
    static constexpr QSize minimumContentSize{1020, 580};

    explicit EditorWindow(QWidget* parent = nullptr);

protected:
    // Accepted, where a hiding window ignores the close and hides itself: shown again after such
    // a close, the editor did not become the active window under openbox.
    void closeEvent(QCloseEvent* event) override;
};

} // namespace quillora
