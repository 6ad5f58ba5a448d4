#pragma once

#include <QString>

#include <functional>

namespace quillora {

// The program's start at login as the settings window sees it: read the state, write a new one.
struct LoginItem {
    std::function<bool()> isEnabled;
    // False when the write failed.
    std::function<bool(bool enabled)> setEnabled;

    // The XDG autostart entry that starts this program file.
    static LoginItem autostartEntry(const QString& programPath);

    // Writes the wanted state and reads it back: the state to show. `failed` is set when the
    // write reported an error or the state read back is not the one wanted.
    struct Outcome {
        bool enabled;
        bool failed;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };
    Outcome apply(bool wanted) const;
};

} // namespace quillora
