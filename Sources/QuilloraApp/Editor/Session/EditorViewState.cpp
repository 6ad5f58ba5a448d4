/*
 * Keeps the zoom and the open panels, and signals only real changes. Every zoom change goes
 * through setZoom and every panel change through setPanel, so the comparison before each signal
 * lives in two places. While fitting, the zoom steps start from the scale the canvas last
 * reported, which must therefore be kept current.
 */
#include "Editor/Session/EditorViewState.h"

#include "Support/Numeric.h"

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

constexpr double zoomStep = 0.15;
constexpr double minimumZoom = 0.25;
constexpr double maximumZoom = 4;

// To two decimals, halves away from zero.
double roundedZoom(double value)
{
    return std::round(value * 100) / 100;
}

} // namespace

EditorViewState::EditorViewState(QObject* parent) : QObject(parent) {}

// Both values are compared: going from fitting to a manual zoom of the same level still notifies.
void EditorViewState::setZoom(bool fit, double level)
{
    if (fit == m_fitToWindow && level == m_zoomLevel)
        return;
    m_fitToWindow = fit;
    m_zoomLevel = level;
    emit zoomChanged();
}

void EditorViewState::zoomIn()
{
    const double current = m_fitToWindow ? m_lastComputedFitScale : m_zoomLevel;
    // Fitting at 0.62 steps to a manual 0.77; 3.95 would give 4.1 and stops at 4.
    setZoom(false, std::min(maximumZoom, roundedZoom(current + zoomStep)));
}

void EditorViewState::zoomOut()
{
    const double current = m_fitToWindow ? m_lastComputedFitScale : m_zoomLevel;
    setZoom(false, std::max(minimumZoom, roundedZoom(current - zoomStep)));
}

void EditorViewState::resetZoom()
{
    setZoom(true, 1);
}

void EditorViewState::setManualZoom(double zoom)
{
    // Numeric::clamp also turns a NaN from a gesture into the lower bound.
    setZoom(false, Numeric::clamp(zoom, minimumZoom, maximumZoom));
}

void EditorViewState::setPanel(bool& field, bool show)
{
    if (field == show)
        return;
    field = show;
    emit panelsChanged();
}

void EditorViewState::setShowCommentsSidebar(bool show)
{
    setPanel(m_showCommentsSidebar, show);
}

void EditorViewState::setShowCaptureTray(bool show)
{
    setPanel(m_showCaptureTray, show);
}

void EditorViewState::setShowFooterPreview(bool show)
{
    setPanel(m_showFooterPreview, show);
}

} // namespace quillora
