#pragma once

#include "Editor/Views/ToolMemory.h"
#include "Models/AnnotationTool.h"
#include "Preferences/LookEvents.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class QToolButton;

namespace quillora {

class EditorSession;
class ToolSlotFrame;

// The nine tool slots of the top toolbar: single tools and three grouped slots, each a button
// for the member it shows and a small menu of all members.
class ToolPalette final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    struct ToolSlot {
        QString id;
        // One tool for a single slot, the members for a group.
        QList<AnnotationTool> tools;
        bool isGroup() const { return tools.size() > 1; }
    };
    // select, numberedPin, arrow, shapes, text, draw, redact, focus, crop.
    static const QList<ToolSlot>& toolSlots();

    ToolPalette(EditorSession& session, ToolMemory& memory, QWidget* parent = nullptr);

    // Chooses the tool; the pin tool also shows the comments sidebar when comments are on.
    void selectTool(AnnotationTool tool);
    // The tool a slot shows now, and whether it holds the active tool.
    AnnotationTool shownTool(const ToolSlot& slot) const;
    bool isActive(const ToolSlot& slot) const;
    // The tooltip of a tool: its name and its letter, as in "Arrow (A)".
    static QString toolTip(AnnotationTool tool);

    // The slot under the pointer, one for all slots: entering a slot names it, leaving clears it
    // only while it still names that slot.
    const std::optional<QString>& hoveredToolSlot() const { return m_hoveredToolSlot; }
    void slotEntered(const QString& slotID);
    void slotLeft(const QString& slotID);

    ToolSlotFrame* slotFrame(const QString& slotID) const { return m_frames.value(slotID); }
    QToolButton* mainButton(const QString& slotID) const { return m_main.value(slotID); }
    QToolButton* menuButton(const QString& slotID) const { return m_menus.value(slotID); }

    void refresh();
    // Sizes and fonts in the interface scale, then the slots' symbols and texts.
    void applyLook() override;

private:
    void showLooks();

    EditorSession& m_session;
    ToolMemory& m_memory;
    std::optional<QString> m_hoveredToolSlot;
    QHash<QString, ToolSlotFrame*> m_frames;
    QHash<QString, QToolButton*> m_main;
    QHash<QString, QToolButton*> m_menus;
};

} // namespace quillora
