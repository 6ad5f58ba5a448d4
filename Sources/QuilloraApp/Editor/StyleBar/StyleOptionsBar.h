#pragma once

#include "Editor/Controls/RefreshPass.h"
#include "Editor/StyleBar/StyleBarContext.h"
#include "Preferences/LookEvents.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillora {

class BorderedButton;
class ColorPaletteView;
class CropBar;
class EditorSession;
class ExportSection;
class MagnifierPanel;
class MarginsPanel;
class MinimalIconButton;
class NumberedPinPanel;
class OptionPanel;
class Popover;
class RedactPanel;
class SpotlightPanel;
class StrokePanel;
class TextPanel;
class ZoomControls;

// The editor's second bar: the context strip (colours, the option panel of the context, delete,
// reset crop, margins), the export section and the zoom controls, in one row of one height; the
// strip's groups that do not fit its width go, in row order, to an overflow menu opened from a
// button at the strip's end. Every section is built once;
// a change shows or hides sections and refreshes values in place (signals blocked), so a slider
// being dragged is never replaced under the pointer.
class StyleOptionsBar final : public QWidget, public LookFollower {
    Q_OBJECT
public:
    explicit StyleOptionsBar(EditorSession& session, QWidget* parent = nullptr);

    StyleBarContext context() const { return m_context; }
    // Every section, for tests that check them all.
    QList<OptionPanel*> panels() const;
    // The button at the strip's end and the menu it opens with the groups that do not fit.
    QWidget* overflowButton() const;
    QWidget* overflowMenu() const;
    void toggleOverflowMenu();

public slots:
    void refresh();

    void applyLook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshNow();
    void attachDocument();
    void want(QWidget* widget, bool shown);
    void fitStrip();

    EditorSession& m_session;
    StyleBarContext m_context = StyleBarContext::idle;
    QList<QMetaObject::Connection> m_documentConnections;
    QScrollArea* m_contextScroll = nullptr;
    QWidget* m_strip = nullptr;
    QHBoxLayout* m_stripRow = nullptr;
    // The strip's groups in row order, and whether each widget of them is wanted in this context.
    QList<QList<QWidget*>> m_groups;
    QHash<QWidget*, bool> m_wanted;
    MinimalIconButton* m_overflowButton = nullptr;
    Popover* m_overflow = nullptr;
    QWidget* m_overflowContent = nullptr;
    QVBoxLayout* m_overflowColumn = nullptr;
    ColorPaletteView* m_palette = nullptr;
    QWidget* m_paletteDivider = nullptr;
    StrokePanel* m_stroke = nullptr;
    RedactPanel* m_redact = nullptr;
    SpotlightPanel* m_spotlight = nullptr;
    MagnifierPanel* m_magnifier = nullptr;
    TextPanel* m_text = nullptr;
    NumberedPinPanel* m_pin = nullptr;
    CropBar* m_crop = nullptr;
    QLabel* m_imageHint = nullptr;
    QLabel* m_idleHint = nullptr;
    BorderedButton* m_delete = nullptr;
    BorderedButton* m_resetCrop = nullptr;
    QWidget* m_marginsDivider = nullptr;
    MarginsPanel* m_margins = nullptr;
    ExportSection* m_export = nullptr;
    ZoomControls* m_zoom = nullptr;
    RefreshPass m_refreshPass;
};

} // namespace quillora
