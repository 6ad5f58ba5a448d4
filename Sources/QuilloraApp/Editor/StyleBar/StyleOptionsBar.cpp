#include "Editor/StyleBar/StyleOptionsBar.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Controls/MinimalIconButton.h"
#include "Editor/Controls/Popover.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/ColorPaletteView.h"
#include "Editor/StyleBar/CropBar.h"
#include "Editor/StyleBar/ExportSection.h"
#include "Editor/StyleBar/MagnifierPanel.h"
#include "Editor/StyleBar/MarginsPanel.h"
#include "Editor/StyleBar/NumberedPinPanel.h"
#include "Editor/StyleBar/RedactPanel.h"
#include "Editor/StyleBar/SpotlightPanel.h"
#include "Editor/StyleBar/StripFit.h"
#include "Editor/StyleBar/StrokePanel.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Editor/StyleBar/TextPanel.h"
#include "Editor/StyleBar/ZoomControls.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/Divider.h"
#include "Widgets/StyleSheets.h"
#include "Widgets/ViewColors.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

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
    // and the sidebar down under the pointer. What does not fit the strip's width goes to the
    // overflow menu; export and zoom stay at the right end. The scroll area only frees the bar's
    // width from the strip's: its content never scrolls.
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
    // The groups that move to the overflow menu together, in row order.
    m_groups = {{m_palette, m_paletteDivider},
                {m_stroke},
                {m_redact},
                {m_spotlight},
                {m_magnifier},
                {m_text},
                {m_pin},
                {m_crop},
                {m_imageHint},
                {m_idleHint},
                {m_delete},
                {m_resetCrop},
                {m_marginsDivider, m_margins}};
    for (const QList<QWidget*>& group : m_groups)
        for (QWidget* widget : group) {
            // Each section at its own width: what does not fit overflows instead of being squeezed.
            widget->setSizePolicy(QSizePolicy::Fixed, widget->sizePolicy().verticalPolicy());
            m_stripRow->addWidget(widget, 0, Qt::AlignVCenter);
        }
    m_stripRow->addStretch(1);
    m_overflowButton = new MinimalIconButton(
        QStringLiteral("chevron.down"), L10n::t(L10nKey::editorMoreControls), session.settings().uiScale(),
        [this] { toggleOverflowMenu(); }, strip);
    m_overflowButton->setObjectName(QStringLiteral("styleBarOverflow"));
    m_overflowButton->hide();
    m_stripRow->addWidget(m_overflowButton, 0, Qt::AlignVCenter);
    m_overflow = new Popover(this);
    m_overflow->setObjectName(QStringLiteral("styleBarOverflowMenu"));
    m_overflowContent = new QWidget(m_overflow);
    m_overflowColumn = new QVBoxLayout(m_overflowContent);
    m_overflowColumn->setContentsMargins(12, 8, 12, 8);
    m_overflowColumn->setSpacing(8);
    m_overflow->setContent(m_overflowContent);
    m_strip->installEventFilter(this);
    m_overflowContent->installEventFilter(this);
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
         {&EditorSession::activeToolChanged, &EditorSession::baseImageChanged, &EditorSession::scaleFactorChanged})
        connect(&session, signal, this, &StyleOptionsBar::refresh);
    connect(&session.toolDefaults(), &ToolDefaults::changed, this, &StyleOptionsBar::refresh);
    connect(&session.crop(), &CropEdit::changed, this, &StyleOptionsBar::refresh);
    connect(&session.view(), &EditorViewState::zoomChanged, this, &StyleOptionsBar::refresh);
    connect(&session, &EditorSession::documentChanged, this, &StyleOptionsBar::attachDocument);
    for (auto signal : {&AppSettings::exportScaleModeChanged, &AppSettings::defaultColorChanged})
        connect(&session.settings(), signal, this, &StyleOptionsBar::refresh);
    attachDocument();
}

QList<OptionPanel*> StyleOptionsBar::panels() const
{
    return {m_palette, m_stroke, m_redact,  m_spotlight, m_magnifier, m_text,
            m_pin,     m_crop,   m_margins, m_export,    m_zoom};
}

QWidget* StyleOptionsBar::overflowButton() const
{
    return m_overflowButton;
}

QWidget* StyleOptionsBar::overflowMenu() const
{
    return m_overflow;
}

void StyleOptionsBar::toggleOverflowMenu()
{
    if (m_overflow->isVisible()) {
        m_overflow->close();
        return;
    }
    m_overflow->showBelow(*m_overflowButton);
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
    const bool palette =
        showsColorPalette(m_context, effectiveRedactMode(selected, m_session.toolDefaults().redactMode()));
    setFixedHeight(int(styleBarHeight(scale)));

    want(m_palette, palette);
    want(m_paletteDivider, palette);
    const bool stroke = m_context == StyleBarContext::stroke || m_context == StyleBarContext::shape;
    m_stroke->setShowsFill(m_context == StyleBarContext::shape);
    want(m_stroke, stroke);
    want(m_redact, m_context == StyleBarContext::redact);
    want(m_spotlight, m_context == StyleBarContext::spotlight);
    want(m_magnifier, m_context == StyleBarContext::magnifier);
    want(m_text, m_context == StyleBarContext::text);
    want(m_pin, m_context == StyleBarContext::numberedPin);
    want(m_crop, m_context == StyleBarContext::crop);
    want(m_imageHint, m_context == StyleBarContext::imageLayer);
    want(m_idleHint, m_context == StyleBarContext::idle);
    want(m_delete, selected.has_value());
    want(m_resetCrop, document.cropRect().has_value());
    const bool margins = !document.canvasExpansion().isEmpty();
    want(m_marginsDivider, margins);
    want(m_margins, margins);

    // Wanted rather than visible: before the window first shows nothing is visible, and the
    // panels must be filled in for that first showing too.
    for (OptionPanel* panel : panels())
        if (m_wanted.value(panel, true))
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
    m_overflowButton->setLook(L10n::t(L10nKey::editorMoreControls), scale);
    fitStrip();
    // Once more when the look has reached every section: those in the menu belong to another
    // window, which may take it after this bar.
    QMetaObject::invokeMethod(this, &StyleOptionsBar::fitStrip, Qt::QueuedConnection);
}

void StyleOptionsBar::want(QWidget* widget, bool shown)
{
    m_wanted.insert(widget, shown);
}

void StyleOptionsBar::fitStrip()
{
    // The menu is a window of its own: with the bar's font its sections measure as in the row.
    if (m_overflow->font() != font())
        m_overflow->setFont(font());
    QList<QList<QWidget*>> wanted;
    StripFit fit;
    fit.spacing = m_stripRow->spacing();
    const QMargins margins = m_stripRow->contentsMargins();
    fit.margins = margins.left() + margins.right();
    fit.overflowButton = m_overflowButton->width();
    for (const QList<QWidget*>& group : m_groups) {
        if (!m_wanted.value(group.first(), false))
            continue;
        int width = 0;
        for (QWidget* widget : group) {
            widget->ensurePolished();
            // In the menu while it is not shown, a section's parts are hidden widgets, whose
            // changes (a new font, a new language) reach neither their size caches nor the
            // layouts measuring them: told here.
            if (widget->parentWidget() == m_overflowContent) {
                for (QWidget* part : widget->findChildren<QWidget*>())
                    part->updateGeometry();
                for (QLayout* layout : widget->findChildren<QLayout*>())
                    layout->invalidate();
            }
            // As the row measures a fixed-width item: its hint, never under its minimum.
            const int own = widget->minimumWidth() > 0
                                ? widget->minimumWidth()
                                : std::max(widget->sizeHint().width(), widget->minimumSizeHint().width());
            width += std::min(own, widget->maximumWidth()) + (width > 0 ? fit.spacing : 0);
        }
        wanted.append(group);
        fit.widths.append(width);
    }
    const qsizetype inRow = fit.groupsInRow(m_contextScroll->viewport()->width());
    QList<QWidget*> row;
    QList<QWidget*> overflow;
    for (qsizetype i = 0; i < wanted.size(); ++i)
        (i < inRow ? row : overflow).append(wanted[i]);
    // Moved only when a group changes its place, so that a refresh keeps a slider being dragged;
    // each layout keeps the row order.
    QList<QWidget*> order;
    for (const QList<QWidget*>& group : m_groups)
        order.append(group);
    for (QWidget* widget : order) {
        const bool toMenu = overflow.contains(widget);
        if (toMenu != (widget->parentWidget() == m_overflowContent)) {
            QBoxLayout* from = toMenu ? static_cast<QBoxLayout*>(m_stripRow) : m_overflowColumn;
            QBoxLayout* to = toMenu ? static_cast<QBoxLayout*>(m_overflowColumn) : m_stripRow;
            from->removeWidget(widget);
            int before = 0;
            for (QWidget* earlier : order) {
                if (earlier == widget)
                    break;
                before += to->indexOf(earlier) >= 0 ? 1 : 0;
            }
            to->insertWidget(before, widget, 0, toMenu ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignVCenter);
        }
        // The menu stacks its groups: a divider between them in the row has no place there.
        const bool divider = widget == m_paletteDivider || widget == m_marginsDivider;
        widget->setVisible(row.contains(widget) || (toMenu && !divider));
    }
    m_overflowButton->setVisible(!overflow.isEmpty());
    if (overflow.isEmpty())
        m_overflow->close();
    else if (m_overflow->isVisible())
        m_overflow->showBelow(*m_overflowButton);
}

bool StyleOptionsBar::eventFilter(QObject* watched, QEvent* event)
{
    // Fitted again when the strip's width changes and when a section's width does (a text, a
    // font, a style coming in later); queued, once the layouts have run.
    const bool resized = watched == m_contextScroll->viewport() && event->type() == QEvent::Resize;
    const bool regrown = (watched == m_strip || watched == m_overflowContent) && event->type() == QEvent::LayoutRequest;
    if (resized || regrown)
        QMetaObject::invokeMethod(this, &StyleOptionsBar::fitStrip, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void StyleOptionsBar::applyLook()
{
    refresh();
}

} // namespace quillora
