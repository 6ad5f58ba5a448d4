/*
 * Carries out the style bar's commands on the session and formats the numbers it displays. The
 * delete, reset and margin commands change the document first and persist it afterwards, so the
 * stored state includes the change. Canceling a crop and choosing an export scale persist no
 * document here. The text functions keep no state and depend on their arguments, apart from
 * localization.
 */
#include "Editor/StyleBar/StyleBarActions.h"

#include "Editor/Session/EditorSession.h"
#include "Localization/L10n.h"
#include "Localization/NumberFormat.h"
#include "Preferences/AppSettings.h"

#include <cmath>

namespace quillora::StyleBarActions {

void cancelCrop(EditorSession& session)
{
    session.crop().setRect(std::nullopt);
    // Another active tool is left as it is.
    if (session.activeTool() == AnnotationTool::crop)
        session.setActiveTool(AnnotationTool::select);
}

void deleteSelected(EditorSession& session)
{
    session.document()->removeSelectedAnnotation();
    session.persistCurrentDocument(true);
}

void resetCrop(EditorSession& session)
{
    session.document()->setCropRect(std::nullopt);
    session.persistCurrentDocument(true);
}

void setMarginFill(EditorSession& session, CanvasExpansionFill fill)
{
    // Works on a copy and replaces just the fill, so the margin sizes survive the change.
    CanvasExpansion expansion = session.document()->canvasExpansion();
    expansion.fill = fill;
    session.document()->setCanvasExpansion(expansion);
    session.persistCurrentDocument(true);
}

void resetMargins(EditorSession& session)
{
    session.document()->setCanvasExpansion(CanvasExpansion::zero());
    session.persistCurrentDocument(true);
}

void setExportScale(EditorSession& session, ExportScaleMode mode)
{
    if (session.settings().exportScaleMode() == mode)
        return;
    session.settings().setExportScaleMode(mode);
    // The size is read after the mode is stored, so the toast describes the state after the
    // change.
    session.showToast(exportScaleToast(mode, session.effectiveExportPixelSize(), session.scaleFactor()));
}

QString exportSizeText(const Size& pixels)
{
    return QStringLiteral("%1×%2").arg(std::llround(pixels.width)).arg(std::llround(pixels.height));
}

// Without a size the toast names just the mode. With one, retina2x on a capture of scale 1 or less
// has its own wording, and other combinations give mode and size.
Wording exportScaleToast(ExportScaleMode mode, const std::optional<Size>& pixels, double scaleFactor)
{
    if (!pixels)
        return Wording(L10nKey::toastExportScale, {{QStringLiteral("mode"), l10nKey(mode)}});
    const QString dims = exportSizeText(*pixels) + QStringLiteral(" px");
    if (mode == ExportScaleMode::retina2x && scaleFactor <= 1)
        return Wording(L10nKey::toastExportScale2xFrom1x, {{QStringLiteral("dims"), dims}});
    return Wording(L10nKey::toastExportScaleWithDims,
                   {{QStringLiteral("mode"), l10nKey(mode)}, {QStringLiteral("dims"), dims}});
}

QString zoomLabel(bool fitToWindow, double zoomLevel)
{
    if (fitToWindow)
        return L10n::t(L10nKey::editorZoomFit);
    return NumberFormat::percent(zoomLevel * 100);
}

QString percentText(double value)
{
    return NumberFormat::percent(value * 100);
}

QString wholeText(double value)
{
    return QString::number(std::trunc(value), 'f', 0);
}

// The nudge points away from zero for either sign. It matters just below a half: 1.005 × 100 is
// stored as 100.49999999999999 and reads 101 instead of 100.
QString roundedText(double value)
{
    // Nudged so 0.35 × 100 (34.999…) reads 35.
    return QString::number(std::round(value + std::copysign(1e-9, value)), 'f', 0);
}

} // namespace quillora::StyleBarActions
