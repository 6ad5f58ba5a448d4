/*
 * Owns the editor session and the single window that shows it, and joins the two. The window is
 * created on the first open and reused afterwards, so methods that can run earlier check for it.
 * Key commands belong to the window and all run through runShortcut, while refreshCommands
 * switches them on and off as the focus, the tool or the image changes. Around a screen capture
 * the window is hidden without being closed, and either open or restoreIfHiddenForCapture brings
 * it back once.
 */
#include "Editor/Window/EditorWindowController.h"

#include "Actions/EditorCommandKeys.h"
#include "Widgets/WindowActivation.h"

#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Views/EditorView.h"
#include "Editor/Views/TextInput.h"
#include "Editor/Window/EditorWindow.h"
#include "Editor/Window/EditorWindowSizing.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace quillora {

EditorWindowController::EditorWindowController(CaptureLibraryStore& library, AppSettings& settings,
                                               DesktopWindows& desktop, EditorSessionServices services, QObject* parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_tilingSession(services.tilingSession)
    , m_session(std::make_unique<EditorSession>(library, settings, services))
{
    // The session's callbacks check the controller and the window each time they run, because the
    // session exists before the first window does.
    QPointer<EditorWindowController> self(this);
    m_session->setOnRequestCloseWindow([self] {
        if (self && self->m_window)
            self->m_window->close();
    });
    m_session->setOnTitleChanged([self](const QString& title) {
        if (self && self->m_window)
            self->m_window->setWindowTitle(L10n::t(L10nKey::appEditorWindowTitle, {{"title", title}}));
    });
    // The keys of the commands that give way to a text field follow the focus.
    connect(qApp, &QApplication::focusChanged, this, &EditorWindowController::refreshCommands);
    // The tool and the image are, next to the text focus, what the key rules are decided on, so a
    // change in either calls for a fresh look.
    for (auto signal : {&EditorSession::activeToolChanged, &EditorSession::baseImageChanged})
        connect(m_session.get(), signal, this, &EditorWindowController::refreshCommands);
}

EditorWindowController::~EditorWindowController()
{
    // The focus moves while the window's widgets go.
    disconnect(qApp, nullptr, this, nullptr);
    // Deleted here, while the session still exists: the view inside the window was built on a
    // reference to it, and the session member goes only after this body ends.
    delete m_window;
}

bool EditorWindowController::isVisible() const
{
    return m_window && m_window->isVisible();
}

bool EditorWindowController::isKeyWindow() const
{
    return m_window && m_window->isActiveWindow();
}

void EditorWindowController::open(const std::optional<CaptureItem>& capture, bool quickCommentMode)
{
    // Read and cleared before anything else, so a later restoreIfHiddenForCapture finds nothing
    // left to do.
    const bool returning = m_hiddenForCapture;
    m_hiddenForCapture = false;
    if (capture)
        m_session->openCapture(*capture, quickCommentMode);
    else
        m_session->openMostRecentIfNeeded();
    // Made after the session has loaded, so a first window is built around the opened capture.
    if (!m_window)
        createWindow();
    // On a first open, a title change during loading found no window to update, so the title is
    // set here.
    applyTitleRule();
    if (m_onWindowVisibilityChanged)
        m_onWindowVisibilityChanged(true);
    // Clears the minimised bit alone; a window that was also maximised stays so.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    if (returning)
        returnAfterCapture();
    else
        bringToFront();
}

void EditorWindowController::createWindow()
{
    m_window = new EditorWindow();
    m_window->setWindowTitle(L10n::t(L10nKey::appEditorWindowDefaultTitle));
    // Sized for the screen it opens on and centred there.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // The pointer may be on no known screen. If there is no primary screen either, the sizes from
    // the window's constructor stay.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // sway tiles the editor beside another window: half the screen must do.
        const EditorWindowSizing sizing = EditorWindowSizing::forAvailableArea(
            available.size(), EditorWindow::initialSize, EditorWindow::minimumContentSize, m_tilingSession);
        // Replaces the minimum set in the window's constructor, which may be too large for this
        // screen or a tiling session.
        m_window->setMinimumSize(sizing.minimum);
        m_window->resize(sizing.initial);
        m_window->move(EditorWindowSizing::centredFramePosition(available, sizing.initial));
    }
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new EditorView(*m_session, m_window);
    layout->addWidget(m_view);
    m_window->setOnClose([this] { windowClosing(); });
    createCommands();
    // The title follows the language once the session has its title in it.
    m_window->setOnLook([this] {
        for (EditorCommand* command : m_commands)
            if (command)
                command->retranslate();
        // Queued, so it runs after the handlers now at work, by which time the session can have
        // its title in the new language. With the controller as context the call is dropped if the
        // controller is gone.
        QMetaObject::invokeMethod(
            this, [this] { applyTitleRule(); }, Qt::QueuedConnection);
    });
}

void EditorWindowController::createCommands()
{
    using WindowKeyRules::Shortcut;
    // Files each command under the number of its shortcut, where refreshCommands and command()
    // find it. The window is the parent, so it has to exist first.
    const auto make = [this](Shortcut shortcut, L10nKey text, const QList<QKeySequence>& keys) {
        m_commands[size_t(shortcut)] =
            new EditorCommand(text, QString(), keys, m_window, [this, shortcut] { runShortcut(shortcut); });
    };
    make(Shortcut::pasteAsNewCapture, L10nKey::editorCapturePasteAsNew, {EditorCommandKeys::pasteAsNew});
    make(Shortcut::copyAndClose, L10nKey::sidebarCopyAndCloseHelp, EditorCommandKeys::copyAndClose);
    make(Shortcut::openFile, L10nKey::editorCaptureOpenFile, {ApplicationCommandKeys::openImage});
    make(Shortcut::selectCanvas, L10nKey::editorSelectCanvas, {EditorCommandKeys::selectCanvas});
    make(Shortcut::copy, L10nKey::editorCopy, {EditorCommandKeys::copy});
    make(Shortcut::paste, L10nKey::editorCapturePasteOnCanvas, {EditorCommandKeys::pasteOnCanvas});
    make(Shortcut::applyCrop, L10nKey::editorCropApply, EditorCommandKeys::applyCrop);
    make(Shortcut::cancelCrop, L10nKey::editorCropCancel, {EditorCommandKeys::cancelCrop});
    // Sets the enabled state at once, as no focus, tool or image change need follow.
    refreshCommands();
}

void EditorWindowController::refreshCommands()
{
    // The connections are made in the constructor, so this can be called before there is a window.
    if (!m_window)
        return;
    WindowKeyRules::Context context;
    context.textFocus = hasTextFocus();
    context.cropActive = m_session->activeTool() == AnnotationTool::crop;
    context.hasImage = m_session->baseImage().has_value();
    for (WindowKeyRules::Shortcut shortcut : WindowKeyRules::allShortcuts)
        if (EditorCommand* command = m_commands[size_t(shortcut)])
            command->setEnabled(WindowKeyRules::takesKeys(shortcut, context));
}

EditorCommand* EditorWindowController::command(WindowKeyRules::Shortcut shortcut) const
{
    return m_commands[size_t(shortcut)];
}

void EditorWindowController::applyTitleRule()
{
    if (!m_session->currentCaptureID()) {
        m_session->setCurrentTitle(L10n::t(L10nKey::appEditorDefaultTitle));
        // Comes after setCurrentTitle, whose callback may have put the default title into the
        // window in the form used for captures.
        if (m_window)
            m_window->setWindowTitle(L10n::t(L10nKey::appEditorWindowDefaultTitle));
        return;
    }
    if (m_window)
        m_window->setWindowTitle(L10n::t(L10nKey::appEditorWindowTitle, {{"title", m_session->currentTitle()}}));
}

void EditorWindowController::bringToFront()
{
    WindowActivation::bringToFront(m_desktop, *m_window);
}

void EditorWindowController::windowClosing()
{
    // Saves at once, before the owner hears that the window is going.
    m_session->persistCurrentDocument(true);
    if (m_onWindowVisibilityChanged)
        m_onWindowVisibilityChanged(false);
}

bool EditorWindowController::hideTemporarilyForCapture()
{
    // False means nothing was hidden, and the flag and saved position stay as they were.
    if (!m_window || !m_window->isVisible())
        return false;
    m_hiddenForCapture = true;
    m_positionBeforeCapture = m_window->frameGeometry().topLeft();
    // A plain hide, not a close, so windowClosing does not run: nothing is saved and the owner is
    // not told of a change.
    m_window->hide();
    return true;
}

void EditorWindowController::restoreIfHiddenForCapture()
{
    if (!m_hiddenForCapture)
        return;
    m_hiddenForCapture = false;
    if (m_window)
        returnAfterCapture();
}

// The saved position is used once, since the exchange empties it; without a native window handle
// it is kept.
void EditorWindowController::returnAfterCapture()
{
    // A position the program sets goes to the window manager with the window, which keeps it;
    // one it chose itself it chooses again. QWidget::move would skip a position it believes
    // unchanged, so the window itself is told where its frame was.
    if (m_positionBeforeCapture && m_window->windowHandle())
        m_window->windowHandle()->setFramePosition(*std::exchange(m_positionBeforeCapture, std::nullopt));
    bringToFront();
    // The capture was most likely started from the toolbar, whose button kept the focus: Return
    // would open its menu again instead of reaching the editor.
    if (m_view)
        m_view->canvas()->setFocus(Qt::OtherFocusReason);
}

bool EditorWindowController::hasTextFocus() const
{
    return isTextInput(QApplication::focusWidget());
}

void EditorWindowController::runShortcut(WindowKeyRules::Shortcut shortcut)
{
    using WindowKeyRules::Shortcut;
    EditorSession& s = *m_session;
    switch (shortcut) {
    // The read itself says when there is no image: asking first would wait on the owner twice.
    case Shortcut::pasteAsNewCapture: (void)s.importFromClipboard(false); return;
    case Shortcut::copyAndClose:
        // Ends any typing first, so that what was typed is part of the copy.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        if (m_view)
            m_view->canvas()->commitInlineTextIfNeeded();
        // True here is what sets this apart from the plain copy below, which passes false and
        // leaves the window open.
        s.copyToClipboard(std::nullopt, true);
        return;
    case Shortcut::openFile: s.openFileDialog(); return;
    case Shortcut::selectCanvas: s.selectWholeCanvas(); return;
    case Shortcut::copy:
        // A selected annotation is copied first; if none is selected or that copy fails, the whole
        // image is copied, provided there is one.
        if (s.document()->selectedAnnotationID() && s.copySelectedAnnotation())
            return;
        if (s.baseImage())
            s.copyToClipboard(std::nullopt, false);
        return;
    case Shortcut::paste:
        // The copied annotation goes first while it is still fresh; otherwise an image is pasted
        // onto the canvas.
        if (!s.pasteCopiedAnnotationIfFresh())
            (void)s.pasteImageOntoCurrentCanvas();
        return;
    case Shortcut::applyCrop:
        // Applied before the sync, so the canvas adjusts its frame to the cropped result.
        s.applyPendingCrop();
        if (m_view)
            m_view->canvas()->syncFrameToViewport();
        return;
    case Shortcut::cancelCrop: s.cancelPendingCrop(); return;
    }
}

} // namespace quillora
