#pragma once

#include "Localization/Wording.h"

#include <vector>

namespace quillora::test {

// Every message a toast shows (the toast rows and the notices the library and the settings
// raise), each filled with placeholder values as long as users meet them: a save folder under
// the home folder, a file name from the default template, a system's reason with its path.
struct ToastSample {
    L10nKey key;
    Wording wording;
};
std::vector<ToastSample> toastSamples();

} // namespace quillora::test
