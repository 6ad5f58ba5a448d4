#pragma once

#include "Editor/Session/EditorSession.h"
#include "Editor/Window/WindowKeyRules.h"
#include "Storage/CaptureItem.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace quillora {

class DesktopWindows;
class EditorView;
class EditorWindow;

// Owns the process's one editor session and the one editor window that shows it: makes the
// window on the first open and reuses it, keeps its title in step with the capture and the
// language, saves on close, hides and restores it around a capture, and answers the
// window-wide shortcuts before any widget of the window sees the key.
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

    // The window-wide shortcut the key asks for now, and running it; true when it was consumed.
    std::optional<WindowKeyRules::Shortcut> shortcutFor(const QKeyEvent& event) const;
    bool runShortcut(WindowKeyRules::Shortcut shortcut);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createWindow();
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
    // The key press last looked at: a press that a widget passes on to its parent is the same
    // event again and must not run its shortcut twice, while the next press of the same keys must.
    struct KeyPressSeen {
        const QKeyEvent* address = nullptr;
        quint64 timestamp = 0;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QPointer<QWidget> widget;

        bool isPassedOn(const QKeyEvent& event, const QWidget& receiver) const;
        void remember(const QKeyEvent& event, QWidget& receiver);
    };
    KeyPressSeen m_lastKeyPress;
    std::function<void(bool)> m_onWindowVisibilityChanged;
};

} // namespace quillora
