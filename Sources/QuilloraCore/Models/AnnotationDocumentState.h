#pragma once

#include "Models/AnnotationItem.h"
#include "Models/CanvasExpansion.h"
#include "Models/NumberingOptions.h"
#include "Support/Expected.h"
#include "Support/Rect.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace quillora {

// Everything the user added to one capture. A plain value: copies share the annotation list and
// every overlay's image bytes until one side changes (Qt's implicit sharing), so whole-state
// undo snapshots cost no deep copy.
struct AnnotationDocumentState {
    // The part of the canvas kept on output, in annotation coordinates; none means no crop.
    std::optional<Rect> cropRect;
    CanvasExpansion canvasExpansion;
    // Drawn in this order, last on top.
    QList<AnnotationItem> annotations;
    NumberingOptions numberingOptions;

    AnnotationDocumentState() = default;
    AnnotationDocumentState(std::optional<Rect> cropRect, CanvasExpansion canvasExpansion,
                            QList<AnnotationItem> annotations, NumberingOptions numberingOptions);

    // Exact: crops, expansions, items (ids and creation dates included, in order) and options.
    friend bool operator==(const AnnotationDocumentState&, const AnnotationDocumentState&) = default;

    // "annotations", "canvasExpansion", "numberingOptions" always; "cropRect" only when set.
    QJsonValue toJson() const;
    // Missing or null top-level keys take their defaults; below the top every object must be
    // complete (except styles and the optional payload members). Any failure fails the whole read.
    static Expected<AnnotationDocumentState> fromJson(const QJsonValue& json);

    // The file form: pretty-printed, sorted keys, "/" escaped; fails on a non-finite number.
    Expected<QByteArray> toFileData() const;
    // Reads the file form; fails on anything but one valid document object.
    static Expected<AnnotationDocumentState> fromFileData(const QByteArray& data);
};

} // namespace quillora
