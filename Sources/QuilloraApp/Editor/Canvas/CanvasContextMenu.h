#pragma once

#include "Models/AnnotationDocumentState.h"
#include "Models/AnnotationItem.h"

#include <QList>
#include <QString>

#include <optional>

// The canvas's context menu as data, so that what it offers can be checked without showing it.
namespace quillora::CanvasContextMenu {

enum class Action { setRedactMode, separator, duplicate, remove, resetCrop, resetExpansion };

struct Entry {
    Action action;
    QString title;
    // The redaction mode's raw name for setRedactMode entries.
    QString rawMode;
    bool checked = false;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// For an item under the pointer: its redaction modes (for a redaction), then duplicate and
// delete. On empty canvas: the resets the document allows. Empty: no menu.
QList<Entry> entries(const std::optional<AnnotationItem>& hit, const AnnotationDocumentState& state);

} // namespace quillora::CanvasContextMenu
