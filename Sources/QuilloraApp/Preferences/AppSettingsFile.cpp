#include "Preferences/AppSettingsFile.h"

#include "Support/SettingsLocation.h"

#include <cstdio>

namespace quillora {

namespace {

std::unique_ptr<QSettings> openStore(const QString& filePath)
{
    if (SettingsLocation::isUsableFile(filePath))
        return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    std::fprintf(stderr,
                 "quillora: the settings file %s is not a regular file; starting on the default settings, "
                 "which are not saved\n",
                 qPrintable(filePath));
    return nullptr;
}

} // namespace

AppSettingsFile::AppSettingsFile(const QString& filePath) : m_store(openStore(filePath)) {}

std::optional<QString> AppSettingsFile::text(const char* key) const
{
    if (!m_store)
        return std::nullopt;
    const QVariant value = m_store->value(QLatin1String(key));
    // A file read from disk gives text for every plain value; values written earlier in this
    // process come back from QSettings' cache with their types, and count as their text. A
    // list (unquoted commas) or any other kind of value is unreadable.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return value.toString();
    default: return std::nullopt;
    }
}

void AppSettingsFile::write(const char* key, const QVariant& value)
{
    if (!m_store)
        return;
    m_store->setValue(QLatin1String(key), value);
    m_store->sync();
}

void AppSettingsFile::writeIfAny(const char* key, const std::optional<QVariant>& value)
{
    if (value)
        write(key, *value);
}

void AppSettingsFile::remove(const char* key)
{
    if (!m_store)
        return;
    m_store->remove(QLatin1String(key));
    m_store->sync();
}

} // namespace quillora
