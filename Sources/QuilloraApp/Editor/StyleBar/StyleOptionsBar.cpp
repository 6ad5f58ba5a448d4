#include "Editor/StyleBar/StyleOptionsBar.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/ColorPaletteView.h"
#include "Editor/StyleBar/CropBar.h"
#include "Editor/StyleBar/ExportSection.h"
#include "Editor/StyleBar/MagnifierPanel.h"
#include "Editor/StyleBar/MarginsPanel.h"
#include "Editor/StyleBar/NumberedPinPanel.h"
#include "Editor/StyleBar/RedactPanel.h"
#include "Editor/StyleBar/SpotlightPanel.h"
#include "Editor/StyleBar/StrokePanel.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Editor/StyleBar/TextPanel.h"
#include "Editor/StyleBar/ZoomControls.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Preferences/LookEvents.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/Divider.h"
#include "Widgets/StyleSheets.h"
#include "Widgets/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace quillora {

namespace {

QWidget* shortDivider(QWidget* parent)
{
    auto* line = new Divider(Qt::Vertical, parent);
    line->setFixedHeight(16);
    return line;
}

QWidget* inset(QWidget* section, int horizontal, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(horizontal, 0, horizontal, 0);
    layout->addWidget(section, 0, Qt::AlignVCenter);
    return box;
}

} // namespace

StyleOptionsBar::StyleOptionsBar(EditorSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("styleOptionsBar"));
    setAutoFillBackground(true);
    // One row of one height whatever the context: a bar that grew a row would push the canvas
    // and the sidebar down under the pointer. The context strip scrolls sideways (the wheel)
    // when the window is narrower than it; export and zoom stay at the right end.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_contextScroll = new QScrollArea(this);
    m_contextScroll->setObjectName(QStringLiteral("styleBarContext"));
    m_contextScroll->setFrameShape(QFrame::NoFrame);
    m_contextScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contextScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contextScroll->setWidgetResizable(true);
    m_contextScroll->setAutoFillBackground(false);
    m_contextScroll->viewport()->setAutoFillBackground(false);
    m_contextScroll->viewport()->installEventFilter(this);
    m_strip = new QWidget(m_contextScroll);
    m_strip->setObjectName(QStringLiteral("styleBarContextStrip"));
    m_strip->setAutoFillBackground(false);
    m_stripRow = new QHBoxLayout(m_strip);
    m_stripRow->setContentsMargins(12, 0, 12, 0);
    m_stripRow->setSpacing(12);
    m_stripRow->setSizeConstraint(QLayout::SetMinimumSize);
    m_contextScroll->setWidget(m_strip);
    // A thin bar over the strip's bottom edge shows that it scrolls; lying over it, the bar
    // never changes the strip's height when it comes and goes.
    m_stripBar = new QScrollBar(Qt::Horizontal, m_contextScroll);
    m_stripBar->setObjectName(QStringLiteral("styleBarContextScrollBar"));
    m_stripBar->hide();
    QScrollBar* own = m_contextScroll->horizontalScrollBar();
    // Queued: the scroll area sets the page step after the range, and lays out the viewport first.
    connect(own, &QScrollBar::rangeChanged, this, &StyleOptionsBar::placeStripBar, Qt::QueuedConnection);
    connect(own, &QScrollBar::valueChanged, m_stripBar, &QScrollBar::setValue);
    connect(m_stripBar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    row->addWidget(m_contextScroll, 1);
    QWidget* const strip = m_strip;
    m_palette = new ColorPaletteView(session, strip);
    m_paletteDivider = shortDivider(strip);
    m_stroke = new StrokePanel(session, strip);
    m_redact = new RedactPanel(session, strip);
    m_spotlight = new SpotlightPanel(session, strip);
    m_magnifier = new MagnifierPanel(session, strip);
    m_text = new TextPanel(session, strip);
    m_pin = new NumberedPinPanel(session, strip);
    m_crop = new CropBar(session, strip);
    m_imageHint = new QLabel(strip);
    m_imageHint->setObjectName(QStringLiteral("imageLayerHint"));
    m_idleHint = new QLabel(strip);
    m_idleHint->setObjectName(QStringLiteral("idleHint"));
    m_delete = new BorderedButton(strip);
    m_delete->setObjectName(QStringLiteral("deleteSelected"));
    m_delete->setTone(BorderedButton::Tone::destructive);
    m_delete->setSymbol(QStringLiteral("trash"));
    connect(m_delete, &QAbstractButton::clicked, this, [this] { StyleBarActions::deleteSelected(m_session); });
    m_resetCrop = new BorderedButton(strip);
    m_resetCrop->setObjectName(QStringLiteral("resetCrop"));
    connect(m_resetCrop, &QAbstractButton::clicked, this, [this] { StyleBarActions::resetCrop(m_session); });
    m_marginsDivider = shortDivider(strip);
    m_margins = new MarginsPanel(session, strip);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_palette, m_paletteDivider, m_stroke, m_redact, m_spotlight,
                                                           m_magnifier, m_text, m_pin, m_crop, m_imageHint, m_idleHint,
                                                           m_delete, m_resetCrop, m_marginsDivider, m_margins}) {
        // Each section at its own width: a narrow window scrolls the strip instead of squeezing them.
        widget->setSizePolicy(QSizePolicy::Fixed, widget->sizePolicy().verticalPolicy());
        m_stripRow->addWidget(widget, 0, Qt::AlignVCenter);
    }
    m_stripRow->addStretch(1);
    // Export and zoom stay together at the right end.
    auto* trailing = new QWidget(this);
    trailing->setObjectName(QStringLiteral("styleBarExportAndZoom"));
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(0);
    trailingRow->addWidget(shortDivider(trailing));
    m_export = new ExportSection(session, trailing);
    trailingRow->addWidget(inset(m_export, 8, trailing));
    trailingRow->addWidget(shortDivider(trailing));
    m_zoom = new ZoomControls(session, trailing);
    trailingRow->addWidget(inset(m_zoom, 10, trailing));
    row->addWidget(trailing);

    for (auto signal :
         {&EditorSession::activeToolChanged, &EditorSession::activeStyleChanged, &EditorSession::redactModeChanged,
          &EditorSession::spotlightIsEllipseChanged, &EditorSession::spotlightDimOpacityChanged,
          &EditorSession::magnifierZoomChanged, &EditorSession::pendingCropRectChanged,
          &EditorSession::zoomLevelChanged, &EditorSession::fitToWindowChanged, &EditorSession::baseImageChanged,
          &EditorSession::scaleFactorChanged})
        connect(&session, signal, this, &StyleOptionsBar::refresh);
    connect(&session, &EditorSession::documentChanged, this, &StyleOptionsBar::attachDocument);
    LookEvents::follow(session.settings());
    for (auto signal : {&AppSettings::exportScaleModeChanged, &AppSettings::defaultColorChanged})
        connect(&session.settings(), signal, this, &StyleOptionsBar::refresh);
    attachDocument();
}

QList<OptionPanel*> StyleOptionsBar::panels() const
{
    return {m_palette, m_stroke, m_redact,  m_spotlight, m_magnifier, m_text,
            m_pin,     m_crop,   m_margins, m_export,    m_zoom};
}

void StyleOptionsBar::attachDocument()
{
    for (const QMetaObject::Connection& connection : m_documentConnections)
        disconnect(connection);
    AnnotationDocument* document = m_session.document();
    m_documentConnections = {
        connect(document, &AnnotationDocument::stateChanged, this, &StyleOptionsBar::refresh),
        connect(document, &AnnotationDocument::selectedAnnotationIDChanged, this, &StyleOptionsBar::refresh),
    };
    refresh();
}

void StyleOptionsBar::refresh()
{
    m_refreshPass.run([this] { refreshNow(); });
}

void StyleOptionsBar::refreshNow()
{
    const double scale = m_session.settings().uiScale();
    // One surface under every section and row, whatever the bar is named in its window: the
    // sections paint nothing of their own, so the bar's colour shows between and behind them.
    const QColor surface = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome);
    if (palette().color(QPalette::Window) != surface) {
        QPalette own = palette();
        own.setColor(QPalette::Window, surface);
        setPalette(own);
    }
    const AnnotationDocument& document = *m_session.document();
    const std::optional<AnnotationItem> selected = document.selectedAnnotation();
    m_context = styleBarContext(m_session.activeTool(), selected);
    const bool palette = showsColorPalette(m_context, effectiveRedactMode(selected, m_session.redactMode()));
    setFixedHeight(int(styleBarHeight(scale)));
    StyleSheets::setThinScrollBar(*m_stripBar);

    m_palette->setVisible(palette);
    m_paletteDivider->setVisible(palette);
    const bool stroke = m_context == StyleBarContext::stroke || m_context == StyleBarContext::shape;
    m_stroke->setShowsFill(m_context == StyleBarContext::shape);
    m_stroke->setVisible(stroke);
    m_redact->setVisible(m_context == StyleBarContext::redact);
    m_spotlight->setVisible(m_context == StyleBarContext::spotlight);
    m_magnifier->setVisible(m_context == StyleBarContext::magnifier);
    m_text->setVisible(m_context == StyleBarContext::text);
    m_pin->setVisible(m_context == StyleBarContext::numberedPin);
    m_crop->setVisible(m_context == StyleBarContext::crop);
    m_imageHint->setVisible(m_context == StyleBarContext::imageLayer);
    m_idleHint->setVisible(m_context == StyleBarContext::idle);
    m_delete->setVisible(selected.has_value());
    m_resetCrop->setVisible(document.cropRect().has_value());
    const bool margins = !document.canvasExpansion().isEmpty();
    m_marginsDivider->setVisible(margins);
    m_margins->setVisible(margins);

    // Not hidden rather than visible: before the window first shows nothing is visible, and the
    // panels must be filled in for that first showing too.
    for (OptionPanel* panel : panels())
        if (!panel->isHidden())
            panel->refresh();

    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    m_imageHint->setFont(caption);
    m_imageHint->setText(L10n::t(L10nKey::editorImageLayerHint));
    m_idleHint->setFont(caption);
    m_idleHint->setText(L10n::t(L10nKey::editorIdleSelectHint));
    for (QLabel* hint : {m_imageHint, m_idleHint})
        ViewColors::setTextColor(hint, QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText));
    const ControlSize size = controlSizeFor(scale);
    m_delete->setText(L10n::t(L10nKey::editorDelete));
    m_delete->setToolTip(L10n::t(L10nKey::editorDeleteSelectedHelp));
    m_delete->setAccessibleName(L10n::t(L10nKey::editorDeleteSelectedHelp));
    applyControlSize(*m_delete, size);
    m_delete->setFont(caption);
    m_resetCrop->setText(L10n::t(L10nKey::editorResetCrop));
    applyControlSize(*m_resetCrop, size);
}

void StyleOptionsBar::placeStripBar()
{
    const QScrollBar* own = m_contextScroll->horizontalScrollBar();
    {
        const QSignalBlocker blocker(m_stripBar);
        m_stripBar->setRange(own->minimum(), own->maximum());
        m_stripBar->setPageStep(own->pageStep());
        m_stripBar->setValue(own->value());
    }
    m_stripBar->setVisible(own->maximum() > own->minimum());
    const int thickness = 6;
    m_stripBar->setGeometry(0, m_contextScroll->height() - thickness, m_contextScroll->width(), thickness);
    m_stripBar->raise();
}

bool StyleOptionsBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contextScroll->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &StyleOptionsBar::placeStripBar, Qt::QueuedConnection);
    if (watched == m_contextScroll->viewport() && event->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        QScrollBar* bar = m_contextScroll->horizontalScrollBar();
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StyleOptionsBar::applyLook()
{
    refresh();
}

} // namespace quillora
