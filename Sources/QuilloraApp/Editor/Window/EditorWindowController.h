#pragma once

#include "Editor/Session/EditorSession.h"
#include "Editor/Window/WindowKeyRules.h"
#include "Storage/CaptureItem.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quillora {

class DesktopWindows;
class EditorCommand;
class EditorView;
class EditorWindow;

// Owns the process's one editor session and the one editor window that shows it: makes the
// window on the first open and reuses it, keeps its title in step with the capture and the
// language, saves on close, hides and restores it around a capture, and answers the
// window-wide commands (their keys work anywhere in the window, where they apply).
class EditorWindowController final : public QObject {
    Q_OBJECT

public:
    // `desktop`, the session's window manager, brings the window to the front; it outlives this.
    EditorWindowController(CaptureLibraryStore& library, AppSettings& settings, DesktopWindows& desktop,
                           EditorSessionServices services, QObject* parent = nullptr);
    ~EditorWindowController() override;

    EditorSession& session() { return *m_session; }
    // None until the first open.
    EditorWindow* window() const { return m_window; }
    EditorView* view() const { return m_view; }
    bool isVisible() const;
    bool isKeyWindow() const;

    // Shows the editor on the capture (or on the open or newest one when none is given).
    void open(const std::optional<CaptureItem>& capture, bool quickCommentMode);
    // True when the window was visible and is now hidden for a capture.
    [[nodiscard]] bool hideTemporarilyForCapture();
    // Brings a window hidden for a capture back where it was, in front, with the keys on the
    // canvas; open() does the same for such a window.
    void restoreIfHiddenForCapture();
    void clearHiddenForCaptureFlag() { m_hiddenForCapture = false; }
    bool isHiddenForCapture() const { return m_hiddenForCapture; }

    // Called with true on every open and with false when the window closes.
    void setOnWindowVisibilityChanged(std::function<void(bool)> callback)
    {
        m_onWindowVisibilityChanged = std::move(callback);
    }

    // One of the window's own commands; none until the first open.
    EditorCommand* command(WindowKeyRules::Shortcut shortcut) const;

private:
    void createWindow();
    void createCommands();
    // Each command takes its keys only where it applies; elsewhere they go on to the focused widget.
    void refreshCommands();
    void runShortcut(WindowKeyRules::Shortcut shortcut);
    void applyTitleRule();
    void bringToFront();
    void returnAfterCapture();
    void windowClosing();
    bool hasTextFocus() const;

    // sway tiles the editor beside another window: half the screen must do.
    DesktopWindows& m_desktop;
    bool m_tilingSession = false;
    std::unique_ptr<EditorSession> m_session;
    QPointer<EditorWindow> m_window;
    QPointer<EditorView> m_view;
    // Where the window's content was when a capture hid it: shown again, the window manager
    // would otherwise place it anew.
    std::optional<QPoint> m_positionBeforeCapture;
    bool m_hiddenForCapture = false;
    std::array<QPointer<EditorCommand>, std::size(WindowKeyRules::allShortcuts)> m_commands;
    std::function<void(bool)> m_onWindowVisibilityChanged;
};

} // namespace quillora
