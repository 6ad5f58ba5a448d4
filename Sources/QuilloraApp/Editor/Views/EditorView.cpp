#include "Editor/Views/EditorView.h"

#include "Capture/Engine/CaptureWorkflowMode.h"
#include "Editor/Canvas/CanvasScrollView.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/PreviewBar/CollapsedTrayBar.h"
#include "Editor/PreviewBar/FooterPreviewBar.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/StyleBar/StyleOptionsBar.h"
#include "Editor/Tray/CaptureTrayView.h"
#include "Editor/Views/DropImport.h"
#include "Editor/Views/DropOverlay.h"
#include "Editor/Views/TextInput.h"
#include "Editor/Views/ToastCapsule.h"
#include "Editor/Views/TopToolbar.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Theme/Motion.h"
#include "Widgets/Divider.h"
#include "Widgets/SlideInHost.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

namespace quillora {

namespace {

QWidget* line(Qt::Orientation orientation, QWidget* parent)
{
    return new Divider(orientation, parent);
}

} // namespace

EditorView::EditorView(EditorSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_previewDuration(Motion::previewBarToggle)
{
    setAcceptDrops(true);
    // The group memory first, so that the palette redraws with it.
    connect(&m_session, &EditorSession::activeToolChanged, this, [this] { m_memory.remember(m_session.activeTool()); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new TopToolbar(session, m_memory, this);
    connect(m_toolbar, &TopToolbar::captureRequested, this, &EditorView::requestCapture);
    column->addWidget(m_toolbar);
    column->addWidget(line(Qt::Horizontal, this));
    m_styleBar = new StyleOptionsBar(session, this);
    m_styleBar->setObjectName(QStringLiteral("styleBar"));
    column->addWidget(m_styleBar);
    column->addWidget(line(Qt::Horizontal, this));

    auto* mainRow = new QHBoxLayout();
    mainRow->setSpacing(0);
    m_canvasArea = new QWidget(this);
    m_canvasArea->setObjectName(QStringLiteral("canvasArea"));
    auto* canvasColumn = new QVBoxLayout(m_canvasArea);
    canvasColumn->setContentsMargins(0, 0, 0, 0);
    canvasColumn->setSpacing(0);
    m_scroll = new CanvasScrollView(session, m_canvasArea);
    canvasColumn->addWidget(m_scroll);
    auto* preview = new FooterPreviewBar(session);
    m_footerPreview = preview;
    m_footerPreviewHost = new SlideInHost(preview, m_canvasArea);
    canvasColumn->addWidget(m_footerPreviewHost);
    connect(preview, &FooterPreviewBar::closeClicked, this, [this] { m_previewDuration = Motion::previewBarClose; });
    m_toast = new ToastCapsule(m_canvasArea);
    m_toast->setUiScale(session.settings().uiScale());
    m_dropOverlay = new DropOverlay(m_canvasArea);
    m_dropOverlay->setUiScale(session.settings().uiScale());
    m_canvasArea->installEventFilter(this);
    mainRow->addWidget(m_canvasArea, 1);
    m_sidebarDivider = line(Qt::Vertical, this);
    mainRow->addWidget(m_sidebarDivider);
    m_sidebar = new CommentsSidebarView(session, this);
    m_sidebar->setObjectName(QStringLiteral("commentsSidebar"));
    mainRow->addWidget(m_sidebar);
    column->addLayout(mainRow, 1);
    m_tray = new CaptureTrayView(session, this);
    m_tray->setObjectName(QStringLiteral("captureTray"));
    m_collapsedTray = new CollapsedTrayBar(session, this);
    m_collapsedTray->setObjectName(QStringLiteral("collapsedTrayBar"));
    column->addWidget(m_tray);
    column->addWidget(m_collapsedTray);

    connect(&m_session, &EditorSession::toastMessageChanged, this,
            [this] { m_toast->setMessage(m_session.toastMessage(), m_session.toastKind()); });
    connect(&m_session.view(), &EditorViewState::panelsChanged, this, &EditorView::refreshPanels);
    connect(&m_session, &EditorSession::documentChanged, this, &EditorView::watchDocument);
    watchDocument();
    // Clicks anywhere in the editor are watched so that the keys come back to the canvas.
    qApp->installEventFilter(this);
}

void EditorView::applyLook()
{
    // The capsule takes its colours itself and the overlay draws them when painted; their sizes
    // follow the scale.
    m_toast->setUiScale(m_session.settings().uiScale());
    m_dropOverlay->setUiScale(m_session.settings().uiScale());
}

void EditorView::requestCapture(const CaptureWorkflowMode& mode)
{
    if (m_session.onTriggerCapture())
        m_session.onTriggerCapture()(mode);
}

VectorCanvasView* EditorView::canvas() const
{
    return m_scroll->canvas();
}

void EditorView::watchDocument()
{
    // The preview shows only while the open document has comments to show.
    if (AnnotationDocument* document = m_session.document())
        connect(document, &AnnotationDocument::stateChanged, this, &EditorView::refreshPanels, Qt::UniqueConnection);
    refreshPanels();
}

void EditorView::refreshPanels()
{
    const AnnotationDocument* document = m_session.document();
    const bool preview = m_session.view().showFooterPreview() && document && document->effectiveHasComments();
    // The sidebar opening with the first pin, or closing, leaves the picture where it is, so the
    // next click lands where it was aimed.
    if (m_session.view().showCommentsSidebar() == m_sidebar->isHidden())
        canvas()->holdPlace();
    m_footerPreviewHost->setShown(preview, m_previewDuration);
    m_previewDuration = Motion::previewBarToggle;
    m_sidebarDivider->setVisible(m_session.view().showCommentsSidebar());
    m_sidebar->setVisible(m_session.view().showCommentsSidebar());
    m_tray->setVisible(m_session.view().showCaptureTray());
    m_collapsedTray->setVisible(!m_session.view().showCaptureTray());
}

void EditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window made larger or smaller fits the picture afresh.
    canvas()->releasePlace();
}

void EditorView::returnKeysToCanvas()
{
    // Tool letters, undo and the canvas keys work after a click on a button, a card or a panel;
    // a click into a text field keeps its keys, and so does another window (a popover, a menu).
    if (!window()->isActiveWindow())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus->window() != window() || isTextInput(focus) || focus == canvas()))
        return;
    if (canvas()->isVisible())
        canvas()->setFocus(Qt::OtherFocusReason);
}

bool EditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()
        && isAncestorOf(static_cast<QWidget*>(watched))) {
        // Once the click has done its work, which may focus a comment field a turn later.
        QMetaObject::invokeMethod(this, &EditorView::returnKeysToCanvas, Qt::QueuedConnection);
    }
    if (watched == m_canvasArea && event->type() == QEvent::Resize) {
        m_toast->place();
        m_dropOverlay->place();
    }
    return QWidget::eventFilter(watched, event);
}

void EditorView::setDropTargeted(bool targeted)
{
    m_isDropTargeted = targeted;
    m_dropOverlay->setUiScale(m_session.settings().uiScale());
    m_dropOverlay->place();
    m_dropOverlay->setVisible(targeted);
    if (targeted)
        m_dropOverlay->raise();
}

bool EditorView::handleDrop(const QMimeData& mime)
{
    const DropImport drop = DropImport::from(mime);
    if (drop.isEmpty())
        return false;
    // Each file is a capture of its own; the one imported last stays open.
    if (!drop.filePaths.isEmpty())
        m_session.importFromPaths(drop.filePaths, false);
    else
        (void)m_session.importFromData(drop.imageData, L10n::t(L10nKey::importDroppedImageTitle), false);
    return true;
}

void EditorView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && DropImport::accepts(*event->mimeData())) {
        event->acceptProposedAction();
        setDropTargeted(true);
    }
}

void EditorView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void EditorView::dropEvent(QDropEvent* event)
{
    setDropTargeted(false);
    if (event->mimeData() && handleDrop(*event->mimeData()))
        event->acceptProposedAction();
}

} // namespace quillora
