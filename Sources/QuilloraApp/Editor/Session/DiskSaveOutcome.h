#pragma once

#include "Localization/Wording.h"

#include <optional>

namespace quillora {

// What a save without a dialog did: whether it wrote the file and, when the save folder could
// not be made so that the file went to the default folder, the words that say where it is.
struct DiskSaveOutcome {
    bool written = false;
    std::optional<Wording> elsewhere;

    explicit operator bool() const { return written; }
};

} // namespace quillora
