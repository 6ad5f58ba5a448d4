/*
 * Turns a capture into drag data by exporting it to a temporary file and wrapping that file's path
 * in a URL.
 */
#include "Editor/Tray/TrayDragOut.h"

#include "Editor/Tray/TrayRules.h"
#include "Export/ExportScaleMode.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureLibraryStore.h"

#include <QMimeData>
#include <QUrl>

namespace quillora::TrayDragOut {

std::optional<QString> exportFile(CaptureLibraryStore& library, const AppSettings& settings, const CaptureItem& item)
{
    // The output scale depends on the export setting and on this capture's own scaleFactor, so two
    // captures can differ under the same settings.
    return library.exportTemporaryFile(item.id, dragOutCopyMode(settings.defaultCopyMode()), settings.footerTheme(),
                                       settings.showBrandWatermark(),
                                       outputScale(settings.exportScaleMode(), item.scaleFactor));
}

QMimeData* mimeData(CaptureLibraryStore& library, const AppSettings& settings, const CaptureItem& item)
{
    // Each call exports again. The caller receives the object even when it holds no URL.
    auto* data = new QMimeData;
    if (const std::optional<QString> path = exportFile(library, settings, item))
        data->setUrls({QUrl::fromLocalFile(*path)});
    return data;
}

} // namespace quillora::TrayDragOut
