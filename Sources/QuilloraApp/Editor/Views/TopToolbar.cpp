/*
 * Lays out the editor's top row and ties its controls to the session. Buttons made through the two
 * helpers in the constructor are listed with their text key or command, so that applyLook can give
 * them new texts and sizes without rebuilding them. Actions go to the session, its view state or a
 * signal, and the state comes back through change signals to refresh, which sets the active,
 * disabled and dimmed looks. The constructor ends with applyLook, which itself ends with refresh,
 * so every control has to exist by then.
 */
#include "Editor/Views/TopToolbar.h"

#include "Actions/EditorCommandKeys.h"
#include "Actions/KeyNames.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Controls/ControlSize.h"
#include "Editor/Controls/MinimalIconButton.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Views/ToolPalette.h"
#include "Localization/Fonts.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"
#include "Preferences/AppSettings.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/Divider.h"
#include "Widgets/StyleSheets.h"
#include "Widgets/Wordmark.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace quillora {

namespace {

// Wraps the line in a box with a margin of 2 on either side, which adds to the spacing of the row.
// The box belongs to the parent and the line to the box.
QWidget* divider(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    auto* line = new Divider(Qt::Vertical, box);
    line->setFixedHeight(18);
    layout->addWidget(line);
    return box;
}

} // namespace

TopToolbar::TopToolbar(EditorSession& session, ToolMemory& memory, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    // applyLook's style sheet selects the toolbar by this name. The attribute below is needed as
    // well, because a plain QWidget subclass does not paint a style sheet background without it.
    setObjectName(QStringLiteral("topToolbar"));
    setAttribute(Qt::WA_StyledBackground);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);

    m_wordmark = new Wordmark(
        QuilUIScale::snappedFontSize(quillora::baseSize(QuilTextStyle::heading), session.settings().uiScale()), this);
    row->addWidget(m_wordmark);
    row->addSpacing(4);

    m_captureButton = new QToolButton(this);
    m_captureButton->setObjectName(QStringLiteral("captureMenuButton"));
    m_captureButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_captureButton->setPopupMode(QToolButton::InstantPopup);
    m_captureMenu = new QMenu(m_captureButton);
    // Rebuilt right before each showing, so the entries match the settings and the language of
    // that moment.
    connect(m_captureMenu, &QMenu::aboutToShow, this, &TopToolbar::rebuildCaptureMenu);
    m_captureButton->setMenu(m_captureMenu);
    row->addWidget(m_captureButton);
    row->addWidget(divider(this));

    m_palette = new ToolPalette(session, memory, this);
    row->addWidget(m_palette);
    // Takes up the spare width, which keeps the capture button and tools at the left and pushes
    // everything added after it to the right.
    row->addStretch(1);

    const auto button = [this](const char* symbol, L10nKey help, std::function<void()> action) {
        auto* made = new MinimalIconButton(QString::fromLatin1(symbol), L10n::t(help), m_session.settings().uiScale(),
                                           std::move(action), this);
        // Remembers the key and not the text, so applyLook can look the help up again after a
        // language change.
        m_helpKeys.append({made, help});
        return made;
    };
    // The commands the toolbar owns; their keys work anywhere in the window.
    const auto commandButton = [this](EditorCommand* command) {
        // The button takes its symbol and help from the command. The commands passed in have the
        // toolbar as their parent, so they live as long as the buttons that show them.
        auto* made = new MinimalIconButton(*command, m_session.settings().uiScale(), this);
        m_commandButtons.append({made, command});
        return made;
    };
    // Undo and redo share one method; the flag is false for undo and true for redo.
    m_undo = commandButton(new EditorCommand(L10nKey::editorUndo, QStringLiteral("arrow.uturn.backward"),
                                             EditorCommandKeys::undo, this, [this] { undo(false); }));
    m_redo = commandButton(new EditorCommand(L10nKey::editorRedo, QStringLiteral("arrow.uturn.forward"),
                                             EditorCommandKeys::redo, this, [this] { undo(true); }));
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    row->addWidget(divider(this));

    // Reads the current state at the click and flips it. The button's own look is not touched
    // here: panelsChanged leads to refresh, which sets it, so a change made elsewhere shows up in
    // the same way.
    m_sidebar = button("sidebar.right", L10nKey::editorCommentsSidebarHelp,
                       [this] { m_session.view().setShowCommentsSidebar(!m_session.view().showCommentsSidebar()); });
    m_tray = commandButton(
        new EditorCommand(L10nKey::editorCaptureTray, QStringLiteral("rectangle.bottomthird.inset.filled"),
                          EditorCommandKeys::captureTray, this,
                          [this] { m_session.view().setShowCaptureTray(!m_session.view().showCaptureTray()); }));
    m_settings = commandButton(new EditorCommand(L10nKey::editorSettingsHelp, QStringLiteral("gearshape"),
                                                 ApplicationCommandKeys::settings, this, [this] {
                                                     // The handler is fetched when the command runs, so
                                                     // one set after the toolbar was built still works.
                                                     // With none set the command does nothing.
                                                     if (m_session.onOpenSettings())
                                                         m_session.onOpenSettings()();
                                                 }));
    row->addWidget(m_sidebar);
    row->addWidget(m_tray);
    row->addWidget(m_settings);
    row->addWidget(divider(this));

    m_copy = new QToolButton(this);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    connect(m_copy, &QToolButton::clicked, this, [this] { m_session.copyToClipboard(std::nullopt, false); });
    row->addWidget(m_copy);
    m_save = commandButton(new EditorCommand(L10nKey::editorSaveAs, QStringLiteral("square.and.arrow.down"),
                                             EditorCommandKeys::saveAs, this, [this] {
                                                 // Checks for an image itself, because refresh only
                                                 // gives the button a disabled look and the command
                                                 // also has keys of its own.
                                                 if (m_session.baseImage())
                                                     m_session.saveToDisk(true);
                                             }));
    row->addWidget(m_save);

    // Both signals have the same type, so one loop connects them. documentChanged matters beyond
    // the looks: refresh uses it to move its undo and redo connections to the new document.
    for (auto signal : {&EditorSession::baseImageChanged, &EditorSession::documentChanged})
        connect(&m_session, signal, this, &TopToolbar::refresh);
    connect(&m_session.view(), &EditorViewState::panelsChanged, this, &TopToolbar::refresh);
    applyLook();
}

void TopToolbar::applyLook()
{
    // In place: the controls keep their state and the keyboard focus.
    const double scale = m_session.settings().uiScale();
    const QColor text = QuilloraTheme::color(QuilloraTheme::ColorRole::text);
    const QColor onAccent = QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent);
    setFixedHeight(int(QuilUIScale::scaledDimension(44, scale, 0.92, 1.32)));
    StyleSheets::setIfChanged(*this, QStringLiteral("#topToolbar{background:%1;}")
                                         .arg(QuilloraTheme::color(QuilloraTheme::ColorRole::chrome).name()));
    m_wordmark->setPixelSize(QuilUIScale::snappedFontSize(quillora::baseSize(QuilTextStyle::heading), scale));

    m_captureButton->setText(L10n::t(L10nKey::editorCaptureButton));
    const int icon = iconPixels(QuilIconSize::regular, scale);
    m_captureButton->setIcon(QIcon(Icons::named(QStringLiteral("camera.viewfinder"), icon, text)));
    m_captureButton->setIconSize(QSize(icon, icon));
    applyControlSize(*m_captureButton, controlSizeFor(scale));
    m_captureButton->setFont(quilFont(QuilTextStyle::body, FontWeight::medium, FontDesign::standard, scale));
    // The bordered look of the painted buttons, from the theme; the menu opens from the whole face.
    {
        using QuilloraTheme::ColorRole;
        StyleSheets::setIfChanged(
            *m_captureButton,
            QStringLiteral("QToolButton{background:%1;border:1px solid %2;border-radius:6px;padding:1px 8px;color:%3;}"
                           "QToolButton:hover{background:%4;}"
                           "QToolButton::menu-indicator{image:none;width:0px;}")
                .arg(StyleSheets::css(QuilloraTheme::color(ColorRole::card)),
                     StyleSheets::css(QuilloraTheme::color(ColorRole::divider)), StyleSheets::css(text),
                     StyleSheets::css(QuilloraTheme::color(ColorRole::input))));
    }

    // as_const keeps the loop from detaching the list, which would copy it if its data were
    // shared.
    for (const HelpKey& entry : std::as_const(m_helpKeys))
        entry.button->setLook(L10n::t(entry.key), scale);
    for (const CommandButton& entry : std::as_const(m_commandButtons)) {
        // Has to precede the next line, which reads the tooltip from the command and would
        // otherwise show the old language.
        entry.command->retranslate();
        entry.button->setLook(entry.command->toolTip(), scale);
    }

    // The copy-and-close command can have several key sequences; the help names the first, so that
    // list must not be empty.
    const QString copyHelp =
        L10n::t(L10nKey::editorCopyHelp,
                {{QStringLiteral("copykeys"), KeyNames::localized(EditorCommandKeys::copy)},
                 {QStringLiteral("selectkeys"), KeyNames::localized(EditorCommandKeys::selectCanvas)},
                 {QStringLiteral("closekeys"), KeyNames::localized(EditorCommandKeys::copyAndClose[0])}});
    m_copy->setToolTip(copyHelp);
    m_copy->setAccessibleName(copyHelp);
    m_copy->setFixedSize(int(QuilUIScale::scaledDimension(28, scale, 0.92, 1.3)),
                         int(QuilUIScale::scaledDimension(26, scale, 0.92, 1.3)));
    // Drawn in the onAccent colour because it sits on the accent gradient set below, unlike the
    // capture icon, which uses the text colour.
    m_copy->setIcon(QIcon(Icons::named(QStringLiteral("doc.on.clipboard"), icon, onAccent)));
    m_copy->setIconSize(QSize(icon, icon));
    StyleSheets::setIfChanged(*m_copy,
                              QStringLiteral("QToolButton { border: none; border-radius: 7px; background: "
                                             "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }")
                                  .arg(QuilloraTheme::color(QuilloraTheme::ColorRole::accent).name(),
                                       QuilloraTheme::color(QuilloraTheme::ColorRole::pop).name()));
    // The new looks are in place; this brings the active, disabled and dimmed states up to date on
    // top of them.
    refresh();
}

void TopToolbar::undo(bool redo)
{
    AnnotationDocument& document = *m_session.document();
    // With nothing to undo or redo it stops here, so a stray key press does not cause a save.
    if (redo ? !document.canRedo() : !document.canUndo())
        return;
    if (redo)
        document.redo();
    else
        document.undo();
    // At once, not after the quiet period: an undo is a discrete edit.
    m_session.persistCurrentDocument(true);
}

void TopToolbar::rebuildCaptureMenu()
{
    m_captureMenu->clear();
    const auto add = [this](QMenu* menu, const CaptureMenuModel::Entry& entry) {
        using CaptureMenuModel::Action;
        // Each kind of entry returns from its own case. A separator has no title or request to
        // read, and the timer entry opens a submenu filled from a list of its own.
        switch (entry.action) {
        case Action::separator: menu->addSeparator(); return;
        case Action::timerSubmenu: {
            QMenu* timers = menu->addMenu(entry.title);
            for (const CaptureMenuModel::Entry& timer : CaptureMenuModel::timerEntries()) {
                if (timer.action == Action::separator) {
                    timers->addSeparator();
                    continue;
                }
                // The request is copied into the lambda, since the entry is gone by the time the
                // user picks it. Each timer entry other than a separator must carry a request, as
                // it is dereferenced unchecked.
                connect(timers->addAction(timer.title), &QAction::triggered, this,
                        [this, request = *timer.request] { emit captureRequested(request); });
            }
            return;
        }
        case Action::capture:
            // The same rule as for the timers: a capture entry has to hold a request. The toolbar
            // does not capture anything itself but passes the request on by signal.
            connect(menu->addAction(entry.title), &QAction::triggered, this,
                    [this, request = *entry.request] { emit captureRequested(request); });
            return;
        case Action::pasteOnCanvas:
            connect(menu->addAction(entry.title), &QAction::triggered, this,
                    [this] { (void)m_session.pasteImageOntoCurrentCanvas(); });
            return;
        case Action::pasteAsNew:
            connect(menu->addAction(entry.title), &QAction::triggered, this,
                    [this] { (void)m_session.importFromClipboard(false); });
            return;
        case Action::openFile:
            connect(menu->addAction(entry.title), &QAction::triggered, this, [this] { m_session.openFileDialog(); });
            return;
        }
    };
    // The entries keep the order in which the model returns them for the present settings.
    for (const CaptureMenuModel::Entry& entry : CaptureMenuModel::entries(m_session.settings()))
        add(m_captureMenu, entry);
}

void TopToolbar::refresh()
{
    AnnotationDocument* document = m_session.document();
    // Reconnects only when the document is a different one. Connecting on every refresh would
    // stack up connections, and after three refreshes one undo step would call this method three
    // times over.
    if (m_watched != document) {
        // m_watched turns null by itself when the old document is destroyed, and Qt has then
        // already dropped its connections.
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = document;
        connect(document, &AnnotationDocument::undoStackChanged, this, &TopToolbar::refresh);
        connect(document, &AnnotationDocument::redoStackChanged, this, &TopToolbar::refresh);
    }
    const bool hasImage = m_session.baseImage().has_value();
    m_undo->setDisabledLook(!document->canUndo());
    m_redo->setDisabledLook(!document->canRedo());
    m_sidebar->setActive(m_session.view().showCommentsSidebar());
    m_tray->setActive(m_session.view().showCaptureTray());
    m_save->setDisabledLook(!hasImage);
    // Really disabled, so it takes no clicks, which is why the copy action has no image check of
    // its own.
    m_copy->setEnabled(hasImage);
    // Dimmed through an effect only while there is nothing to copy.
    if (hasImage) {
        // The button owns its effect, so setting null deletes it.
        m_copy->setGraphicsEffect(nullptr);
    } else if (!m_copy->graphicsEffect()) {
        // Reached only when no effect is set, so repeated refreshes without an image keep the one
        // already there.
        auto* effect = new QGraphicsOpacityEffect(m_copy);
        effect->setOpacity(0.45);
        m_copy->setGraphicsEffect(effect);
    }
}

} // namespace quillora
