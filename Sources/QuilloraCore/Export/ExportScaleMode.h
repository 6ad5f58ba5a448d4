#pragma once

#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The scale a capture is exported at: its own (at least 1), or always 1.
enum class ExportScaleMode { retina2x, compact1x };

namespace ExportScaleModes {
struct Row {
    ExportScaleMode value;
    const char* name;
    L10nKey key;
    const char* shortLabel;
};
inline constexpr Row table[] = {
    {ExportScaleMode::retina2x, "retina2x", L10nKey::exportScaleRetina2x, "2x"},
    {ExportScaleMode::compact1x, "compact1x", L10nKey::exportScaleCompact1x, "1x"},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace ExportScaleModes

template <>
struct NameTableOf<ExportScaleMode> {
    static constexpr const auto& rows = ExportScaleModes::table;
};

// Fixed, untranslated: "2x" or "1x".
QString shortLabel(ExportScaleMode mode);

// The pixels per point a capture of the given scale is exported at: 1 for the compact mode, else the
// capture's scale raised to at least 1 (a scale that is not a finite number counts as 1). Save, copy
// and drag all export at this scale.
double outputScale(ExportScaleMode mode, double captureScale);

} // namespace quillora
