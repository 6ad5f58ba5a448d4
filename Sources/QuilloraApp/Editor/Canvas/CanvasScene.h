#pragma once

#include "Editor/Canvas/CanvasEdgeHandle.h"
#include "Editor/Canvas/CanvasGeometry.h"
#include "Models/AnnotationDocumentState.h"
#include "Models/AnnotationItem.h"
#include "Theme/Appearance.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillora {

// Everything one paint of the canvas shows, gathered from the session and the canvas's own
// gesture state. The painter reads nothing else.
struct CanvasScene {
    CanvasGeometry geometry{CanvasGeometryInput{}};
    Size bounds;
    Appearance appearance = Appearance::dark;
    // None while no capture is open; the empty-state message is shown then.
    const QImage* baseImage = nullptr;
    double scaleFactor = 1;
    const AnnotationDocumentState* state = nullptr;
    std::optional<QUuid> selectedID;
    std::optional<QUuid> hoveredID;
    bool isCanvasSelected = false;
    bool showFrameHandles = false;
    const AnnotationItem* draft = nullptr;
    std::optional<QUuid> editingTextID;
    std::optional<CanvasEdgeHandle> activeCropHandle;
    std::optional<CanvasEdgeHandle> hoveredEdgeHandle;
    std::optional<CanvasEdgeHandle> activeCanvasEdgeHandle;
    QString emptyStateMessage;
    QColor secondaryTextColor;
    // The interface scale the empty-state message is sized by.
    double uiScale = 1;
};

} // namespace quillora
