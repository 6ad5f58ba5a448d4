#pragma once

#include "Localization/Wording.h"

namespace quillora {

// What the capture library has to tell the user about itself.
enum class LibraryNotice {
    // The index was missing or did not read: the entries were rebuilt from the captures found in
    // the folder, and a damaged index was kept beside it.
    recovered,
    // The folder was moved, deleted or replaced while the program ran: the list now holds what
    // is at the library's place, and new captures go there.
    folderReplaced,
};

// The notice as the toast says it.
Wording wording(LibraryNotice notice);

} // namespace quillora
