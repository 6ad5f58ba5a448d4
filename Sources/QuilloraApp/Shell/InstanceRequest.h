#pragma once

#include "Actions/GlobalHotKeyAction.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace quillora {

// What a second launch hands to the running program: bring the editor forward, open files, or
// run one of the global shortcuts' actions.
struct InstanceRequest {
    enum class Kind { reopen, open, action };

    Kind kind = Kind::reopen;
    QStringList paths; // absolute, only with open
    // Set on every frame but the last of an open request split over several frames.
    bool continued = false;
    // Only with action: what the running program starts, as its shortcut would.
    std::optional<GlobalHotKeyAction> action;

    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;

    // The largest message either side accepts; a longer one is dropped unread.
    static constexpr qsizetype maximumMessageSize = 1 << 20;
    // The most files one launch opens; the running program refuses a request naming more.
    static constexpr qsizetype maximumPaths = 20000;

    // A frame: a 4-byte big-endian length, then a JSON object {"command", "paths"} with
    // "continued": true on every frame of a split request but the last, or {"command": "action",
    // "action"} with the action's command-line name.
    QByteArray encoded() const;
    // The request as frames of at most maximumMessageSize each, the paths in order. A path too
    // long for any frame gives no frames.
    std::optional<QList<QByteArray>> frames() const;
    // The request in a complete frame; none for anything malformed, oversized, with an unknown
    // command or action, with a relative path or a path holding a NUL character.
    static std::optional<InstanceRequest> decode(const QByteArray& frame);
    // The length a frame's header announces, once four bytes are there.
    static std::optional<qsizetype> announcedLength(const QByteArray& buffer);
};

} // namespace quillora
