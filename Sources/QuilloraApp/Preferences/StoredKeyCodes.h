#pragma once

#include <Qt>

#include <cstdint>
#include <optional>
#include <span>

// The key codes the settings file stores global shortcuts under: key positions, 0 being the key
// that types A on a US layout, in a numbering kept on disk as an earlier version wrote it. Each
// is read as the Qt::Key the key at that position reports on a US layout.
namespace quillora::StoredKeyCodes {

struct Entry {
    std::uint32_t code;
    Qt::Key key;
};

// Every code the program can read, each once.
std::span<const Entry> entries();

std::optional<Qt::Key> key(std::uint32_t code);
// Where two codes read as the same Qt::Key (left and right Shift or Control) the left one's.
std::optional<std::uint32_t> code(Qt::Key key);

} // namespace quillora::StoredKeyCodes
