#include "Editor/StyleBar/StripFit.h"

namespace quillora {

qsizetype StripFit::groupsInRow(int available) const
{
    int all = margins;
    for (qsizetype i = 0; i < widths.size(); ++i)
        all += widths[i] + (i > 0 ? spacing : 0);
    if (all <= available)
        return widths.size();
    // Once one group overflows the button takes its place after the groups that stay.
    int used = margins + overflowButton;
    qsizetype kept = 0;
    while (kept < widths.size() && used + widths[kept] + spacing <= available) {
        used += widths[kept] + spacing;
        ++kept;
    }
    return kept;
}

} // namespace quillora
