#pragma once

#include "Export/ExportScaleMode.h"
#include "Localization/Wording.h"
#include "Models/CanvasExpansionFill.h"
#include "Support/Size.h"

#include <QString>

#include <optional>

namespace quillora {

class EditorSession;

// The fixed sections of the style bar: crop, delete, resets, margin fill, export scale and zoom.
namespace StyleBarActions {

// Drops the pending crop first, then leaves the crop tool, so nothing is committed.
void cancelCrop(EditorSession& session);
void deleteSelected(EditorSession& session);
void resetCrop(EditorSession& session);
void setMarginFill(EditorSession& session, CanvasExpansionFill fill);
void resetMargins(EditorSession& session);
// Stores the mode and toasts the resulting size; nothing at all for the current mode.
void setExportScale(EditorSession& session, ExportScaleMode mode);

// "1600×1200".
QString exportSizeText(const Size& pixels);
// The toast after a change to the mode, given the size an export has now and the capture's scale.
Wording exportScaleToast(ExportScaleMode mode, const std::optional<Size>& pixels, double scaleFactor);
// "Fit" while fitting, else the zoom as a whole percentage, halves away from zero.
QString zoomLabel(bool fitToWindow, double zoomLevel);
// v × 100 rounded half away from zero, with a percent sign.
QString percentText(double value);
// The whole part, fraction dropped.
QString wholeText(double value);
// Rounded half away from zero.
QString roundedText(double value);

} // namespace StyleBarActions

} // namespace quillora
