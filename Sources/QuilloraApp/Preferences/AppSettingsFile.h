#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace quillora {

// The INI file the settings live in. Every write is synced at once. When the path names
// something other than a regular file, nothing is read or written: the settings then live in
// memory only.
class AppSettingsFile final {
public:
    explicit AppSettingsFile(const QString& filePath);

    // The value under the key as text; none when it is missing or not plain text (a list).
    std::optional<QString> text(const char* key) const;
    void write(const char* key, const QVariant& value);
    // None leaves the store as it was.
    void writeIfAny(const char* key, const std::optional<QVariant>& value);
    void remove(const char* key);

private:
    std::unique_ptr<QSettings> m_store;
};

} // namespace quillora
