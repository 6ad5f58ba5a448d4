#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace quillora {

// What a second launch hands to the running program: bring the editor forward, or open files.
struct InstanceRequest {
    enum class Kind { reopen, open };

    Kind kind = Kind::reopen;
    QStringList paths; // absolute, only with open

    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;

    // The largest message either side accepts; a longer one is dropped unread.
    static constexpr qsizetype maximumMessageSize = 1 << 20;

    // A frame: a 4-byte big-endian length, then a JSON object {"command", "paths"}.
    QByteArray encoded() const;
    // The request in a complete frame; none for anything malformed, oversized, with an unknown
    // command or with a relative path.
    static std::optional<InstanceRequest> decode(const QByteArray& frame);
    // The length a frame's header announces, once four bytes are there.
    static std::optional<qsizetype> announcedLength(const QByteArray& buffer);
};

} // namespace quillora
