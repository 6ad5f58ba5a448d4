#pragma once

#include <QList>

namespace quillora {

// How the style bar's context strip shares its width: its groups (colours, the option panel,
// delete, reset crop, margins) keep their row order, and those at the end that do not fit go,
// in that order, to an overflow menu whose button then ends the row.
struct StripFit {
    // Each group's width in row order, the gap between two items of the row, the row's two end
    // margins together and the overflow button's width.
    QList<int> widths;
    int spacing = 0;
    int margins = 0;
    int overflowButton = 0;

    // How many of the leading groups stay in a row `available` wide; the rest overflow.
    [[nodiscard]] qsizetype groupsInRow(int available) const;
};

} // namespace quillora
