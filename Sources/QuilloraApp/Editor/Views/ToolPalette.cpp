/*
 * Builds the row of tool slots and keeps it in step with the session's active tool. The
 * constructor makes each slot's widgets once and files them in maps under the slot id; later
 * changes restyle those same widgets. A click or a menu choice goes through selectTool to the
 * session, whose activeToolChanged signal leads back to refresh. applyLook sets the sizes and ends
 * in refresh, which sets icons, texts and colours and ends in showLooks, which hands each frame
 * its active and hovered state.
 */
#include "Editor/Views/ToolPalette.h"

#include "Editor/Session/EditorSession.h"
#include "Editor/Views/ToolSlotFrame.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"
#include "Preferences/AppSettings.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace quillora {

const QList<ToolPalette::ToolSlot>& ToolPalette::toolSlots()
{
    using T = AnnotationTool;
    // Built on the first call and kept for the rest of the process. The order of the entries is
    // the order of the slots on screen, since the constructor adds the frames while walking this
    // list.
    static const QList<ToolSlot> table = [] {
        QList<ToolSlot> list = {{QStringLiteral("select"), {T::select}},
                                {QStringLiteral("numberedPin"), {T::numberedPin}},
                                {QStringLiteral("arrow"), {T::arrow}}};
        // The members come from ToolMemory by position: 0 is shapes, 1 is draw, 2 is focus.
        // Reordering groups() without changing these indexes would put the wrong tools under a
        // slot id.
        list.append({QStringLiteral("shapes"), ToolMemory::groups()[0].members});
        list.append({QStringLiteral("text"), {T::text}});
        list.append({QStringLiteral("draw"), ToolMemory::groups()[1].members});
        list.append({QStringLiteral("redact"), {T::redact}});
        list.append({QStringLiteral("focus"), ToolMemory::groups()[2].members});
        list.append({QStringLiteral("crop"), {T::crop}});
        return list;
    }();
    return table;
}

QString ToolPalette::toolTip(AnnotationTool tool)
{
    return displayName(tool) + QStringLiteral(" (") + shortcutKey(tool) + QLatin1Char(')');
}

ToolPalette::ToolPalette(EditorSession& session, ToolMemory& memory, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_memory(memory)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (const ToolSlot& slot : toolSlots()) {
        auto* frame = new ToolSlotFrame(this);
        frame->setObjectName(QStringLiteral("toolSlot-") + slot.id);
        auto* inside = new QHBoxLayout(frame);
        inside->setSpacing(0);
        inside->setContentsMargins(slot.isGroup() ? 2 : 0, 0, slot.isGroup() ? 2 : 0, 0);
        auto* main = new QToolButton(frame);
        main->setObjectName(QStringLiteral("tool-") + slot.id);
        main->setAutoRaise(true);
        if (slot.tools.first() == AnnotationTool::numberedPin && !slot.isGroup()) {
            main->setText(QStringLiteral("1-2-3"));
            main->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        // The tool is worked out at the click, not captured here, so a group slot selects whatever
        // it shows at that moment.
        connect(main, &QToolButton::clicked, this, [this, slot] { selectTool(shownTool(slot)); });
        inside->addWidget(main);
        m_main.insert(slot.id, main);
        if (slot.isGroup()) {
            auto* more = new QToolButton(frame);
            more->setObjectName(QStringLiteral("toolMenu-") + slot.id);
            more->setAutoRaise(true);
            more->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(more);
            // Filled anew on each opening, so the check mark and the texts are current. clear()
            // also deletes the old actions, which the menu owns, and their connections go with
            // them.
            connect(menu, &QMenu::aboutToShow, this, [this, menu, slot] {
                menu->clear();
                const AnnotationTool shown = shownTool(slot);
                for (AnnotationTool tool : slot.tools) {
                    QAction* action = menu->addAction(toolTip(tool));
                    action->setCheckable(true);
                    action->setChecked(tool == shown);
                    action->setData(rawValue(tool));
                    connect(action, &QAction::triggered, this, [this, tool] { selectTool(tool); });
                }
            });
            more->setMenu(menu);
            inside->addWidget(more);
            // Holds group slots only, so looking up a single slot gives null; applyLook and
            // refresh test for that.
            m_menus.insert(slot.id, more);
        }
        connect(frame, &ToolSlotFrame::entered, this, [this, id = slot.id] { slotEntered(id); });
        connect(frame, &ToolSlotFrame::left, this, [this, id = slot.id] { slotLeft(id); });
        layout->addWidget(frame);
        m_frames.insert(slot.id, frame);
    }
    connect(&m_session, &EditorSession::activeToolChanged, this, &ToolPalette::refresh);
    // Has to come after the loop: it looks up the frame and main button of every slot and
    // dereferences them, so the maps must be full.
    applyLook();
}

void ToolPalette::applyLook()
{
    const double scale = m_session.settings().uiScale();
    const int h = int(QuilUIScale::scaledDimension(28, scale, 0.92, 1.3));
    for (const ToolSlot& slot : toolSlots()) {
        m_frames.value(slot.id)->setFixedHeight(h);
        QToolButton* main = m_main.value(slot.id);
        main->setFixedHeight(h);
        const bool pin = slot.tools.first() == AnnotationTool::numberedPin;
        if (!slot.isGroup()) {
            // A minimum rather than a fixed width, so the pin button can grow when its "1-2-3"
            // text needs more room.
            main->setMinimumWidth(int(QuilUIScale::scaledDimension(pin ? 56 : 28, scale, 0.92, 1.3)));
            if (pin)
                main->setFont(quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, scale));
        } else {
            // Before scaling, a group slot is 2 + 26 + 13 + 2 = 43 wide: margin, main button, menu
            // button, margin.
            main->setFixedWidth(int(QuilUIScale::scaledDimension(26, scale, 0.92, 1.3)));
        }
        if (QToolButton* more = m_menus.value(slot.id))
            more->setFixedSize(int(QuilUIScale::scaledDimension(13, scale, 0.92, 1.25)), h);
    }
    refresh();
}

AnnotationTool ToolPalette::shownTool(const ToolSlot& slot) const
{
    if (!slot.isGroup())
        return slot.tools.first();
    // With the pen active the draw slot shows the pen; once the arrow is active it shows the
    // remembered draw tool instead.
    return m_memory.shown(ToolGroup{slot.id, slot.tools}, m_session.activeTool());
}

bool ToolPalette::isActive(const ToolSlot& slot) const
{
    return slot.tools.contains(m_session.activeTool());
}

void ToolPalette::selectTool(AnnotationTool tool)
{
    // No refresh call is needed here, as activeToolChanged triggers it. The palette itself only
    // reads the tool memory.
    m_session.setActiveTool(tool);
    if (tool == AnnotationTool::numberedPin && m_session.document()->numberingOptions().includeComments)
        m_session.view().setShowCommentsSidebar(true);
}

void ToolPalette::slotEntered(const QString& slotID)
{
    m_hoveredToolSlot = slotID;
    showLooks();
}

// An empty optional is unequal to every id, so a leave that arrives with no slot hovered also
// returns early.
void ToolPalette::slotLeft(const QString& slotID)
{
    // A slot entered before this one reported leaving keeps its hover.
    if (m_hoveredToolSlot != slotID)
        return;
    m_hoveredToolSlot.reset();
    showLooks();
}

// Only the slots' backgrounds follow the pointer; their buttons stay as they are.
void ToolPalette::showLooks()
{
    // setLook returns at once when neither flag changed, so walking all the slots repaints only
    // the frames that differ.
    for (const ToolSlot& slot : toolSlots())
        m_frames.value(slot.id)->setLook(isActive(slot), m_hoveredToolSlot == slot.id);
}

void ToolPalette::refresh()
{
    const int iconSide = iconPixels(QuilIconSize::regular, m_session.settings().uiScale());
    for (const ToolSlot& slot : toolSlots()) {
        const bool active = isActive(slot);
        const AnnotationTool shown = shownTool(slot);
        const QColor content =
            QuilloraTheme::color(active ? QuilloraTheme::ColorRole::onAccent : QuilloraTheme::ColorRole::text);
        // The slot's frame paints the background; the buttons only carry the content.
        const QString style =
            QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }").arg(content.name());
        QToolButton* main = m_main.value(slot.id);
        const QSignalBlocker blocker(main);
        main->setIcon(QIcon(Icons::named(sfSymbol(shown), iconSide, content)));
        main->setIconSize(QSize(iconSide, iconSide));
        main->setToolTip(toolTip(shown));
        main->setAccessibleName(toolTip(shown));
        main->setProperty("shownTool", rawValue(shown));
        main->setProperty("active", active);
        main->setStyleSheet(style);
        if (QToolButton* more = m_menus.value(slot.id)) {
            const int chevron = int(std::lround(QuilUIScale::snappedFontSize(8.5, m_session.settings().uiScale())));
            more->setIcon(QIcon(Icons::named(QStringLiteral("chevron.down"), chevron, content)));
            more->setAccessibleName(L10n::t(L10nKey::editorMoreTools));
            more->setIconSize(QSize(chevron, chevron));
            // Hides the arrow Qt draws for a button with a menu, since the chevron icon takes its
            // place.
            more->setStyleSheet(style + QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        }
    }
    showLooks();
}

} // namespace quillora
