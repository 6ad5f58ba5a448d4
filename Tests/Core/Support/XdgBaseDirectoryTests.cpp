// The user's base folders: a relative or empty XDG_*_HOME is invalid and ignored, so the
// library, the settings and the private temporary folder never follow the working folder.
#include "Platform/PrivateTemporaryFolder.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/SettingsLocation.h"
#include "Support/TestEnvironment.h"
#include "Support/XdgBaseDirectory.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace quillora;

namespace {

// Sets a variable for the scope of a test and puts back what it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name)
        , m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable() { set(m_saved); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char* m_name;
    std::optional<QByteArray> m_saved;
};

} // namespace

TEST(XdgBaseDirectory, RelativeOrEmptyBaseFoldersAreIgnoredWhereverTheyAreRead)
{
    const QString home = QDir::homePath();
    struct Reader {
        const char* variable;
        std::function<QString()> path;
        QString byDefault;
        QString under; // what the reader adds to the base folder
    };
    const QList<Reader> readers{
        {"XDG_DATA_HOME", &CaptureLibraryStore::defaultDirectory, home + QStringLiteral("/.local/share"),
         QStringLiteral("/Quillora/Library")},
        {"XDG_CONFIG_HOME", &SettingsLocation::defaultFilePath, home + QStringLiteral("/.config"),
         QStringLiteral("/Quillora/Quillora.conf")},
        {"XDG_CACHE_HOME", [] { return PrivateTemporaryFolder::path().value_or(QString()); },
         home + QStringLiteral("/.cache"), QStringLiteral("/Quillora/tmp")},
    };
    // The private temporary folder uses the cache only without a runtime folder.
    const ScopedVariable noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const QString absolute = test::sandboxRoot() + QStringLiteral("/xdg-absolute");
    struct Value {
        std::optional<QByteArray> text;
        QString expectedBase; // empty: the reader's default
    };
    const QList<Value> values{
        {std::nullopt, {}},
        {QByteArray(), {}},
        {QByteArray("relative/base"), {}},
        {QByteArray("./base"), {}},
        {QByteArray("~/base"), {}},
        {absolute.toLocal8Bit(), absolute},
        {(absolute + QStringLiteral("/./")).toLocal8Bit(), absolute},
    };
    for (const Reader& reader : readers)
        for (const Value& value : values) {
            SCOPED_TRACE(std::string(reader.variable) + "=" + value.text.value_or("(unset)").toStdString());
            const ScopedVariable set(reader.variable, value.text);
            const QString base = value.expectedBase.isEmpty() ? reader.byDefault : value.expectedBase;
            EXPECT_EQ(reader.path(), base + reader.under);
        }
    QDir(absolute).removeRecursively();
}
