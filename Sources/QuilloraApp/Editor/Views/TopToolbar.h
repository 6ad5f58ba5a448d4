#pragma once

#include "Editor/Views/CaptureMenuModel.h"
#include "Localization/L10nKey.h"
#include "Preferences/LookEvents.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QMenu;
class QToolButton;

namespace quillora {

class EditorCommand;

class EditorSession;
class MinimalIconButton;
class ToolMemory;
class ToolPalette;
class Wordmark;

// The editor window's first row: wordmark, capture menu, tool palette, undo and redo, the
// sidebar, tray and settings toggles, copy and save.
class TopToolbar final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    TopToolbar(EditorSession& session, ToolMemory& memory, QWidget* parent = nullptr);

    ToolPalette* palette() const { return m_palette; }
    // The capture menu as it would show now (built afresh, as on every opening).
    QMenu* captureMenu() const { return m_captureMenu; }
    void rebuildCaptureMenu();
    MinimalIconButton* undoButton() const { return m_undo; }
    MinimalIconButton* redoButton() const { return m_redo; }
    MinimalIconButton* sidebarButton() const { return m_sidebar; }
    MinimalIconButton* trayButton() const { return m_tray; }
    MinimalIconButton* saveButton() const { return m_save; }
    MinimalIconButton* settingsButton() const { return m_settings; }
    QToolButton* copyButton() const { return m_copy; }

    void refresh();
    // Texts, sizes and colours in the new look, in place: the controls keep their state and focus.
    void applyLook() override;

signals:
    // A capture the user asked for from the capture menu.
    void captureRequested(const quillora::CaptureWorkflowMode& request);

private:
    void undo(bool redo);

    // A symbol button and the catalogue text of its help.
    struct HelpKey {
        MinimalIconButton* button;
        L10nKey key;
    };
    // A button that shows one of the toolbar's commands.
    struct CommandButton {
        MinimalIconButton* button;
        EditorCommand* command;
    };

    EditorSession& m_session;
    ToolPalette* m_palette = nullptr;
    Wordmark* m_wordmark = nullptr;
    QToolButton* m_captureButton = nullptr;
    QMenu* m_captureMenu = nullptr;
    MinimalIconButton* m_undo = nullptr;
    MinimalIconButton* m_redo = nullptr;
    MinimalIconButton* m_sidebar = nullptr;
    MinimalIconButton* m_tray = nullptr;
    MinimalIconButton* m_settings = nullptr;
    QToolButton* m_copy = nullptr;
    MinimalIconButton* m_save = nullptr;
    QList<HelpKey> m_helpKeys;
    QList<CommandButton> m_commandButtons;
    QPointer<class AnnotationDocument> m_watched;
};

} // namespace quillora
