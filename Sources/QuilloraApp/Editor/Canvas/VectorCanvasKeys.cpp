// Keys, the context menu and the in-place text field of the canvas.
#include "Actions/EditorCommandKeys.h"
#include "Actions/KeyNames.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Session/EditorSession.h"
#include "Localization/Fonts.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"
#include "Models/RedactMode.h"
#include "Rendering/AnnotationRenderer.h"
#include "Theme/AppearanceValue.h"
#include "Theme/QuilloraTheme.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <cmath>

namespace quillora {

namespace {

// Turns key presses, the right-click menu and typed text into changes of the session's document.
// Keys bound to an action here run that action; the others reach handleKey, which picks a tool,
// swallows the key or lets it pass on. Shortcuts and menu entries share handlers that act on the
// selected item, so the menu selects the item under the pointer before it is built. In-place text
// has a life of its own: beginInlineTextEditing fills the m_editing members,
// layoutInlineTextEditor sizes the field as the text grows, and commitInlineTextIfNeeded copies
// those members out before discardInlineText clears them.
constexpr Point kDuplicateOffset{16, 16};

// Built from kind and style alone, so the source's id is not passed on to the copy. An item at
// (10, 20) gives a copy at (26, 36), which keeps the two from covering each other exactly.
AnnotationItem duplicateOf(const AnnotationItem& item)
{
    return AnnotationItem(item.translated(kDuplicateOffset).kind, item.style);
}

// Keys without Ctrl that name no tool but that the scroll area would act on, or that type.
bool isSwallowedWithoutTool(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space: return true;
    // Only the first character is tested: "7" is swallowed, while F5, with no text, and Escape,
    // whose text is a control character, return false and stay free for other widgets.
    default: return !event->text().isEmpty() && event->text().at(0).isPrint();
    }
}

} // namespace

// --- Keys -----------------------------------------------------------------------------------

void VectorCanvasView::keyPressEvent(QKeyEvent* event)
{
    // An accepted event stops here. One that handleKey refuses goes to the base class, which
    // ignores it so that Qt offers it to the parent widget.
    if (handleKey(event)) {
        event->accept();
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Meant to run once per canvas: a second call would add further actions with the same keys, and Qt
// triggers neither of two actions whose shortcuts clash.
void VectorCanvasView::createKeyCommands()
{
    // The canvas's own commands answer only while the canvas itself has the focus: in the text
    // field over it, Delete, the arrows and Escape edit the text.
    const auto own = [this](QAction* action) {
        action->setShortcutContext(Qt::WidgetShortcut);
        // Being a child of the canvas is not enough: Qt matches a widget shortcut only for actions
        // that were added to the widget.
        addAction(action);
        return action;
    };
    m_delete =
        new EditorCommand(L10nKey::canvasContextDelete, QString(), EditorCommandKeys::deleteSelection, this, [this] {
            // The check sits here because contextDeleteSelected saves without looking for a
            // selection, while contextDuplicateSelected makes that check itself.
            if (selectedItem())
                contextDeleteSelected();
        });
    own(m_delete);
    m_duplicate = new EditorCommand(L10nKey::canvasContextDuplicate, QString(), EditorCommandKeys::duplicate, this,
                                    [this] { contextDuplicateSelected(); });
    own(m_duplicate);
    const struct {
        Qt::Key key;
        Point by;
    } nudges[] = {
        {Qt::Key_Left, Point(-1, 0)},
        {Qt::Key_Right, Point(1, 0)},
        {Qt::Key_Up, Point(0, -1)},
        {Qt::Key_Down, Point(0, 1)},
    };
    // Four directions with two step sizes give eight actions. Up with Shift is (0, -1) times 10,
    // so it moves the item by (0, -10); y grows downwards.
    for (const auto& nudge : nudges) {
        // Shift moves ten points at a time.
        for (const auto& [modifiers, step] :
             {std::pair{Qt::KeyboardModifiers(), 1.0}, std::pair{Qt::KeyboardModifiers(Qt::ShiftModifier), 10.0}}) {
            QAction* action = own(new QAction(this));
            action->setShortcut(QKeyCombination(modifiers, nudge.key));
            connect(action, &QAction::triggered, this,
                    [this, by = Point(nudge.by.x * step, nudge.by.y * step)] { nudgeSelection(by); });
        }
    }
    // While cropping, Escape is the window's: it cancels the crop.
    m_deselect = own(new QAction(this));
    m_deselect->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_deselect, &QAction::triggered, this, [this] {
        m_session.document()->setSelectedAnnotationID(std::nullopt);
        m_session.setIsCanvasSelected(false);
        m_session.setActiveTool(AnnotationTool::select);
        update();
    });
    // A disabled action gives up its shortcut, which is what leaves Escape free during a crop.
    const auto followTool = [this] { m_deselect->setEnabled(m_session.activeTool() != AnnotationTool::crop); };
    connect(&m_session, &EditorSession::activeToolChanged, this, followTool);
    // The signal reports later changes only, so the state for the tool that is already active has
    // to be set by hand.
    followTool();
}

// Does nothing without a selection. A held arrow key repeats the action many times, so saving goes
// through the debounced call here, where the menu handlers use persistNow.
void VectorCanvasView::nudgeSelection(Point by)
{
    const std::optional<AnnotationItem> before = selectedItem();
    if (!before)
        return;
    m_session.document()->updateAnnotation(before->translated(by), true);
    m_session.persistCurrentDocumentDebounced(true);
    update();
}

// Returns true when the canvas has used up the key, even if nothing changed. Combinations with
// Ctrl are refused first, so a tool letter typed with Ctrl never switches the tool.
bool VectorCanvasView::handleKey(QKeyEvent* event)
{
    AnnotationDocument& document = *m_session.document();
    // Tool letters. Other typed characters and the navigation keys are the canvas's too, so
    // that Space, digits and arrows never scroll the view behind the user's back.
    if (event->modifiers() & Qt::ControlModifier)
        return false;
    // Tools are matched by the typed character, not the key code, so the keyboard layout decides
    // which key it is. Upper case makes a letter work with and without Shift.
    const QString letter = event->text().toUpper();
    for (AnnotationTool tool : AnnotationTools::allCases) {
        // Arrows and function keys have no text. Without the test for empty text they would match
        // a tool whose shortcut is empty too.
        if (!letter.isEmpty() && shortcutKey(tool) == letter) {
            m_session.setActiveTool(tool);
            if (tool == AnnotationTool::numberedPin && document.numberingOptions().includeComments)
                m_session.view().setShowCommentsSidebar(true);
            return true;
        }
    }
    return isSwallowedWithoutTool(event);
}

// --- Context menu ------------------------------------------------------------------------------

QList<CanvasContextMenu::Entry> VectorCanvasView::contextMenuEntries(Point view)
{
    // The empty list makes buildContextMenu return null, so no menu opens on a canvas without an
    // image.
    if (!m_session.baseImage())
        return {};
    setFocus(Qt::PopupFocusReason);
    const Point image = geometry().toImage(view);
    const std::optional<AnnotationItem> hit = hitTestAnnotation(image);
    // The menu's handlers look only at the selection, so the item that was hit must become
    // selected first. A miss leaves the earlier selection as it is.
    if (hit) {
        m_session.document()->setSelectedAnnotationID(hit->id);
        syncSessionStyle(*hit);
        update();
    }
    return CanvasContextMenu::entries(hit, m_session.document()->state());
}

std::unique_ptr<QMenu> VectorCanvasView::buildContextMenu(Point view)
{
    using CanvasContextMenu::Action;
    const QList<CanvasContextMenu::Entry> entries = contextMenuEntries(view);
    if (entries.isEmpty())
        return nullptr;
    // The menu has two owners, the pointer and the parent widget. That works because a QObject
    // leaves its parent's child list when it is deleted, so it is freed once.
    auto menu = std::make_unique<QMenu>(this);
    for (const CanvasContextMenu::Entry& entry : entries) {
        if (entry.action == Action::separator) {
            menu->addSeparator();
            continue;
        }
        // Duplicate and delete name the keys of the canvas's commands beside their words.
        const EditorCommand* command = entry.action == Action::duplicate ? m_duplicate
                                       : entry.action == Action::remove  ? m_delete
                                                                         : nullptr;
        // Qt shows the text after a tab in the menu's shortcut column. The key is only displayed
        // this way; setting it as a real shortcut would compete with the canvas's own action.
        QAction* action = menu->addAction(
            command ? entry.title + QLatin1Char('\t') + KeyNames::localized(command->shortcut()) : entry.title);
        switch (entry.action) {
        case Action::setRedactMode:
            action->setCheckable(true);
            action->setChecked(entry.checked);
            action->setData(entry.rawMode);
            // The mode is captured by value because the entry list is gone once this method
            // returns, while the action lives on with the menu.
            connect(action, &QAction::triggered, this, [this, mode = entry.rawMode] { contextSetRedactMode(mode); });
            break;
        case Action::duplicate:
            connect(action, &QAction::triggered, this, &VectorCanvasView::contextDuplicateSelected);
            break;
        case Action::remove:
            connect(action, &QAction::triggered, this, &VectorCanvasView::contextDeleteSelected);
            break;
        case Action::resetCrop: connect(action, &QAction::triggered, this, &VectorCanvasView::contextResetCrop); break;
        case Action::resetExpansion:
            connect(action, &QAction::triggered, this, &VectorCanvasView::contextResetExpansion);
            break;
        // Not reached, as separators were dealt with at the top of the loop; it keeps the switch
        // complete for the enum.
        case Action::separator: break;
        }
    }
    return menu;
}

void VectorCanvasView::contextMenuEvent(QContextMenuEvent* event)
{
    // exec blocks until the menu closes, so the pointer keeps the menu alive for as long as it is
    // shown.
    if (std::unique_ptr<QMenu> menu = buildContextMenu(Point::fromQt(QPointF(event->pos()))))
        menu->exec(event->globalPos());
}

// An unknown mode, a missing selection or an item that is no redaction leaves everything
// untouched. The redact pointer refers to the local copy, so the change counts only once
// updateAnnotation writes the copy back. The mode also becomes the default for the next redaction.
void VectorCanvasView::contextSetRedactMode(const QString& rawMode)
{
    const std::optional<RedactMode> mode = fromRawValue<RedactMode>(rawMode);
    std::optional<AnnotationItem> item = selectedItem();
    if (!mode || !item)
        return;
    auto* redact = item->kind.as<AnnotationKind::Redact>();
    if (!redact)
        return;
    redact->mode = *mode;
    m_session.toolDefaults().setRedactMode(*mode);
    m_session.document()->updateAnnotation(*item, true);
    persistNow();
    update();
}

void VectorCanvasView::contextDuplicateSelected()
{
    const std::optional<AnnotationItem> item = selectedItem();
    if (!item)
        return;
    m_session.document()->addAnnotation(duplicateOf(*item), true);
    persistNow();
    update();
}

void VectorCanvasView::contextDeleteSelected()
{
    m_session.document()->removeSelectedAnnotation();
    persistNow();
    update();
}

void VectorCanvasView::contextResetCrop()
{
    m_session.document()->setCropRect(std::nullopt);
    persistNow();
    // Clearing the crop changes how much of the image is shown, so the frame has to be fitted
    // again after the document has changed, not before.
    syncFrameToViewport();
    update();
}

void VectorCanvasView::contextResetExpansion()
{
    m_session.document()->setCanvasExpansion(CanvasExpansion::zero());
    persistNow();
    syncFrameToViewport();
    update();
}

// --- In-place text -----------------------------------------------------------------------------

QLineEdit* VectorCanvasView::activeTextField() const
{
    return m_activeTextField.data();
}

QWidget* VectorCanvasView::activeTextContainer() const
{
    return m_activeTextContainer.data();
}

void VectorCanvasView::beginInlineTextEditing(Point image, const std::optional<QUuid>& existingID,
                                              const QString& initialText, const AnnotationStyle& style)
{
    // An open field must be committed before the members below are overwritten, or its text would
    // be lost.
    commitInlineTextIfNeeded();
    // The lower limits keep the field usable when zoomed far out: at scale 0.1, s becomes 0.25,
    // and a font size of 20 gives 5, which is raised to 12.
    const double s = std::max(geometry().effectiveScale(), 0.25);
    const QFont font = Fonts::make(std::max(s * style.fontSize, 12.0), FontWeight::semibold);
    const QColor textColor =
        style.hasBackground ? AnnotationRenderer::contrastingTextColor(style.color) : style.color.toQColor();

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("inlineTextBox"));
    const QColor brand = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    QColor background;
    QColor border;
    if (style.hasBackground) {
        background = style.color.toQColor();
        // On a fill whose red and green both lie within 0.12 of the accent's, an accent border
        // would hardly stand out, so the canvasMark colour takes its place.
        const bool nearBrand =
            std::abs(style.color.red - brand.redF()) <= 0.12 && std::abs(style.color.green - brand.greenF()) <= 0.12;
        border = nearBrand
                     ? QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::canvasMark), 0.85)
                     : brand;
    } else {
        using QuilloraTheme::ColorRole;
        background = QuilloraTheme::withOpacity(
            QuilloraTheme::color(AppearanceValue::shared().appearance() == Appearance::dark ? ColorRole::canvasShade
                                                                                            : ColorRole::canvasMark),
            0.14);
        border = brand;
        border.setAlphaF(0.9f);
    }
    // The object name in the selector keeps the border off child widgets. HexArgb is needed
    // because the plain name of a colour drops its alpha.
    box->setStyleSheet(
        QStringLiteral("QFrame#inlineTextBox { background: %1; border: 1.5px solid %2; border-radius: %3px; }")
            .arg(background.name(QColor::HexArgb), border.name(QColor::HexArgb))
            .arg(std::max(s * 6, 5.0)));

    auto* field = new QLineEdit(initialText, box);
    field->setPlaceholderText(L10n::t(L10nKey::canvasTextPlaceholder));
    field->setFont(font);
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fieldPalette = field->palette();
    fieldPalette.setColor(QPalette::Text, textColor);
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    QColor placeholder = textColor;
    placeholder.setAlphaF(0.55f);
    fieldPalette.setColor(QPalette::PlaceholderText, placeholder);
    field->setPalette(fieldPalette);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this] { layoutInlineTextEditor(); });
    // Qt emits this on Return and again when the field loses focus, so one edit can ask for
    // several commits; the guard in commitInlineTextIfNeeded lets only the first through.
    connect(field, &QLineEdit::editingFinished, this, &VectorCanvasView::commitInlineTextIfNeeded);

    m_activeTextContainer = box;
    m_activeTextField = field;
    m_editingTextAnnotationID = existingID;
    m_editingTextOrigin = image;
    m_editingTextStyle = style;
    m_editingTextDocument = m_session.document();
    // Comes after the assignments above, since the layout returns at once while the container or
    // the field is unset.
    layoutInlineTextEditor(geometry().toView(image), 8 * s, 5 * s);
    box->show();
    field->setFocus(Qt::OtherFocusReason);
    update();
}

// Left-out arguments are worked out from the stored origin and the current scale. The box starts
// one padding up and left of the origin, so that the field itself begins at it. At scale 1, origin
// (100, 50) and text measuring 120.4 by 17.2, the field is 131 by 20 and the box is 147 by 30 at
// (92, 45).
void VectorCanvasView::layoutInlineTextEditor(std::optional<Point> origin, std::optional<double> padX,
                                              std::optional<double> padY)
{
    if (!m_activeTextContainer || !m_activeTextField)
        return;
    const CanvasGeometry g = geometry();
    const double s = std::max(g.effectiveScale(), 0.25);
    const double px = padX.value_or(8 * s);
    const double py = padY.value_or(5 * s);
    const Point o = origin.value_or(g.toView(m_editingTextOrigin));
    // An empty field is sized for its placeholder, which would otherwise be cut off.
    const QString text =
        m_activeTextField->text().isEmpty() ? m_activeTextField->placeholderText() : m_activeTextField->text();
    const QSizeF measured = Fonts::measureLine(text + QStringLiteral("  "), m_activeTextField->font());
    const double w = std::max(std::ceil(measured.width()) + 10, 90.0);
    const double h = std::max(std::ceil(measured.height()) + 2, 20.0);
    m_activeTextContainer->setGeometry(QRectF(o.x - px, o.y - py, w + 2 * px, h + 2 * py).toAlignedRect());
    m_activeTextField->setGeometry(QRectF(px, py, w, h).toAlignedRect());
}

// Text that is empty after trimming closes the field and changes nothing, so emptying an existing
// item keeps its old content. When the edited id is no longer in the document, the text is added
// as a new item in the remembered style.
void VectorCanvasView::commitInlineTextIfNeeded()
{
    // Hiding the field makes it lose focus, which can emit editingFinished and call this method
    // again while it is still running.
    if (m_isCommittingInlineText || !m_activeTextField)
        return;
    m_isCommittingInlineText = true;
    const QString text = m_activeTextField->text().trimmed();
    const std::optional<QUuid> id = m_editingTextAnnotationID;
    const Point origin = m_editingTextOrigin;
    const AnnotationStyle style = m_editingTextStyle;
    // Taken before discardInlineText clears the members. The QPointer turns null if the document
    // is destroyed.
    QPointer<AnnotationDocument> target = m_editingTextDocument;
    discardInlineText();
    // Only into the document the field was opened on, and only while its capture is still open.
    if (!text.isEmpty() && target && target == m_session.document()) {
        std::optional<AnnotationItem> existing;
        if (id)
            for (const AnnotationItem& item : target->annotations())
                if (item.id == *id)
                    existing = item;
        if (existing) {
            // Only the kind is replaced, so the item keeps its id and its own style.
            existing->kind = AnnotationKind::Text{origin, text};
            target->updateAnnotation(*existing, true);
        } else {
            target->addAnnotation(AnnotationItem(AnnotationKind::Text{origin, text}, style), true);
        }
        m_session.setHasUsedActiveTool(true);
        persistNow();
    }
    update();
    m_isCommittingInlineText = false;
}

// Drops the field without saving. The flag blocks a commit set off by hiding the field, and its
// former value is put back so that a call from within a commit does not lift that commit's guard.
void VectorCanvasView::discardInlineText()
{
    const bool wasCommitting = m_isCommittingInlineText;
    m_isCommittingInlineText = true;
    if (m_activeTextField)
        m_activeTextField->removeEventFilter(this);
    if (m_activeTextContainer) {
        m_activeTextContainer->hide();
        // Deletion is deferred because the call may come from a signal of the field, a child of
        // this box; deleting the sender at once would leave Qt running in a freed object. The
        // pointers are cleared straight away, so the field counts as closed from here on.
        m_activeTextContainer->deleteLater();
    }
    m_activeTextContainer = nullptr;
    m_activeTextField = nullptr;
    m_editingTextAnnotationID.reset();
    m_editingTextDocument = nullptr;
    m_isCommittingInlineText = wasCommitting;
    update();
}

} // namespace quillora
