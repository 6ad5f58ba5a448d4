#pragma once

#include "Support/Error.h"
#include "Support/Expected.h"
#include "Support/Point.h"
#include "Support/Rect.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace quillora {

// Reads the members of one JSON object and keeps the first failure. Each accessor returns a
// placeholder once something has failed, so a reader can take every member in turn and check
// error() once at the end; no partially read value is handed out.
class JsonObjectReader {
public:
    // Fails at once when json is not an object; typeName names the object in messages.
    JsonObjectReader(const QJsonValue& json, const QString& typeName);

    bool failed() const { return m_error.has_value(); }
    const std::optional<Error>& error() const { return m_error; }
    // Records a failure (the first one wins), prefixed with the member's key when one is given.
    void fail(const Error& error, const QString& key = {});

    // Missing or null.
    bool isAbsent(const QString& key) const;
    // The member, failing when it is missing or null.
    QJsonValue required(const QString& key);

    double number(const QString& key);
    bool boolean(const QString& key);
    QString string(const QString& key);
    Point point(const QString& key);
    Rect rect(const QString& key);

    // None when missing or null; a present value must be well formed.
    std::optional<double> optionalNumber(const QString& key);
    std::optional<bool> optionalBoolean(const QString& key);
    std::optional<Point> optionalPoint(const QString& key);

    // Applies a reader of a nested value (T::fromJson or one of ModelJson's) to a required member.
    template <typename Read>
    auto value(const QString& key, Read read)
    {
        using T = std::decay_t<decltype(read(QJsonValue()).value())>;
        const QJsonValue json = required(key);
        if (failed())
            return std::optional<T>();
        auto result = read(json);
        if (!result) {
            fail(result.error(), key);
            return std::optional<T>();
        }
        return std::optional<T>(std::move(result).value());
    }

    // A case-name string; a name of no case fails.
    template <typename Enum>
    Enum enumeration(const QString& key, std::optional<Enum> (*fromRawValue)(const QString&))
    {
        const QString text = string(key);
        if (failed())
            return Enum{};
        const std::optional<Enum> parsed = fromRawValue(text);
        if (!parsed) {
            failUnknownCase(text, key);
            return Enum{};
        }
        return *parsed;
    }

private:
    void failUnknownCase(const QString& text, const QString& key);

    QJsonObject m_object;
    QString m_typeName;
    std::optional<Error> m_error;
};

} // namespace quillora
