#pragma once

#include <QObject>

namespace quillora {

// How the editor shows the open capture: the canvas zoom (fitting, or a manual level) and which
// panels are open. Setters compare first: an equal assignment notifies nobody.
class EditorViewState final : public QObject {
    Q_OBJECT

public:
    explicit EditorViewState(QObject* parent = nullptr);

    double zoomLevel() const { return m_zoomLevel; }
    bool fitToWindow() const { return m_fitToWindow; }
    // The scale fitting produced last: written by the canvas, read by the zoom steps; not observed.
    double lastComputedFitScale() const { return m_lastComputedFitScale; }
    void setLastComputedFitScale(double scale) { m_lastComputedFitScale = scale; }
    // Steps of 0.15 from the effective scale, within 0.25...4.
    void zoomIn();
    void zoomOut();
    // Back to fitting, zoom level 1.
    void resetZoom();
    // The manual zoom, limited to 0.25...4.
    void setManualZoom(double zoom);

    bool showCommentsSidebar() const { return m_showCommentsSidebar; }
    void setShowCommentsSidebar(bool show);
    bool showCaptureTray() const { return m_showCaptureTray; }
    void setShowCaptureTray(bool show);
    bool showFooterPreview() const { return m_showFooterPreview; }
    void setShowFooterPreview(bool show);

signals:
    void zoomChanged();
    void panelsChanged();

private:
    void setZoom(bool fit, double level);
    void setPanel(bool& field, bool show);

    double m_zoomLevel = 1;
    bool m_fitToWindow = true;
    double m_lastComputedFitScale = 1;
    bool m_showCommentsSidebar = true;
    bool m_showCaptureTray = true;
    bool m_showFooterPreview = false;
};

} // namespace quillora
