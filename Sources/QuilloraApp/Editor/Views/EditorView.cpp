#include "Editor/Views/EditorView.h"

#include "Editor/Canvas/CanvasScrollView.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Views/DropImport.h"
#include "Editor/Views/DropOverlay.h"
#include "Editor/Views/ToastCapsule.h"
#include "Editor/Views/TopToolbar.h"
#include "Localization/L10n.h"
#include "System/AppSettings.h"

#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

namespace quillora {

namespace {

QFrame* line(QFrame::Shape shape, QWidget* parent)
{
    auto* divider = new QFrame(parent);
    divider->setFrameShape(shape);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return divider;
}

// A region whose view comes with the editor's bars and panels; empty until then.
QWidget* place(const char* name, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

EditorView::EditorView(EditorSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setAcceptDrops(true);
    // The group memory first, so that the palette redraws with it.
    connect(&m_session, &EditorSession::activeToolChanged, this, [this] { m_memory.remember(m_session.activeTool()); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new TopToolbar(session, m_memory, this);
    column->addWidget(m_toolbar);
    // Sizes follow the interface scale: the toolbar is built again at the new scale.
    connect(&m_session.settings(), &AppSettings::uiScaleChanged, this, [this, column] {
        auto* rebuilt = new TopToolbar(m_session, m_memory, this);
        column->replaceWidget(m_toolbar, rebuilt);
        m_toolbar->deleteLater();
        m_toolbar = rebuilt;
    });
    column->addWidget(line(QFrame::HLine, this));
    m_styleBar = place("styleBar", this);
    column->addWidget(m_styleBar);
    column->addWidget(line(QFrame::HLine, this));

    auto* mainRow = new QHBoxLayout();
    mainRow->setSpacing(0);
    m_canvasArea = new QWidget(this);
    m_canvasArea->setObjectName(QStringLiteral("canvasArea"));
    auto* canvasColumn = new QVBoxLayout(m_canvasArea);
    canvasColumn->setContentsMargins(0, 0, 0, 0);
    canvasColumn->setSpacing(0);
    m_scroll = new CanvasScrollView(session, m_canvasArea);
    canvasColumn->addWidget(m_scroll);
    m_toast = new ToastCapsule(m_canvasArea);
    m_dropOverlay = new DropOverlay(m_canvasArea);
    m_canvasArea->installEventFilter(this);
    mainRow->addWidget(m_canvasArea, 1);
    m_sidebarDivider = line(QFrame::VLine, this);
    mainRow->addWidget(m_sidebarDivider);
    m_sidebar = place("commentsSidebar", this);
    mainRow->addWidget(m_sidebar);
    column->addLayout(mainRow, 1);
    m_tray = place("captureTray", this);
    m_collapsedTray = place("collapsedTrayBar", this);
    column->addWidget(m_tray);
    column->addWidget(m_collapsedTray);

    connect(&m_session, &EditorSession::toastMessageChanged, this,
            [this] { m_toast->setMessage(m_session.toastMessage()); });
    connect(&m_session, &EditorSession::showCommentsSidebarChanged, this, &EditorView::refreshPanels);
    connect(&m_session, &EditorSession::showCaptureTrayChanged, this, &EditorView::refreshPanels);
    refreshPanels();
}

VectorCanvasView* EditorView::canvas() const
{
    return m_scroll->canvas();
}

void EditorView::refreshPanels()
{
    m_sidebarDivider->setVisible(m_session.showCommentsSidebar());
    m_sidebar->setVisible(m_session.showCommentsSidebar());
    m_tray->setVisible(m_session.showCaptureTray());
    m_collapsedTray->setVisible(!m_session.showCaptureTray());
}

bool EditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvasArea && event->type() == QEvent::Resize) {
        m_toast->place();
        m_dropOverlay->place();
    }
    return QWidget::eventFilter(watched, event);
}

void EditorView::setDropTargeted(bool targeted)
{
    m_isDropTargeted = targeted;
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
    for (const QString& path : drop.filePaths)
        (void)m_session.importFromPaths({path}, false);
    if (drop.filePaths.isEmpty())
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
