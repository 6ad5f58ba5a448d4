/*
 * Reads typed members out of a JSON object while remembering only the first error. Typed accessors
 * go through required(), which tells a missing key from a null one, and then check the type
 * themselves. After a failure they return placeholders without looking at the object, so the
 * caller must check failed() or error() before using what it read. The optional accessors test for
 * absence first and then hand over to the required ones.
 */
#include "Models/JsonObjectReader.h"

#include "Models/ModelJson.h"

namespace quillora {

JsonObjectReader::JsonObjectReader(const QJsonValue& json, const QString& typeName)
    : m_object(json.toObject())
    , m_typeName(typeName)
{
    // m_object is empty for a non-object, and this failure stops later accessors from reporting
    // its keys as missing.
    if (!json.isObject())
        fail(Error(ErrorCode::typeMismatch, QStringLiteral("Expected %1 object.").arg(typeName)));
}

void JsonObjectReader::fail(const Error& error, const QString& key)
{
    // Later failures are dropped, so the order in which a caller reads members decides which error
    // it sees.
    if (m_error)
        return;
    m_error = key.isEmpty() ? error : error.inContext(key);
}

void JsonObjectReader::failUnknownCase(const QString& text, const QString& key)
{
    fail(Error(ErrorCode::dataCorrupted, QStringLiteral("Cannot initialize from invalid value \"%1\".").arg(text)),
         key);
}

bool JsonObjectReader::isAbsent(const QString& key) const
{
    const auto it = m_object.constFind(key);
    return it == m_object.constEnd() || it->isNull();
}

QJsonValue JsonObjectReader::required(const QString& key)
{
    // The undefined value returned here is a placeholder; callers must test failed() before
    // looking at its type.
    if (failed())
        return {};
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        fail(Error(ErrorCode::keyNotFound,
                   QStringLiteral("No value associated with key \"%1\" in %2.").arg(key, m_typeName)),
             key);
        return {};
    }
    if (it->isNull()) {
        fail(Error(ErrorCode::valueNotFound, QStringLiteral("Null value for key \"%1\" in %2.").arg(key, m_typeName)),
             key);
        return {};
    }
    return *it;
}

double JsonObjectReader::number(const QString& key)
{
    const QJsonValue json = required(key);
    // True for an earlier failure as well as one from this key, so the type check below cannot run
    // on a placeholder.
    if (failed())
        return 0;
    if (!json.isDouble()) {
        fail(Error(ErrorCode::typeMismatch, QStringLiteral("Expected a number.")), key);
        return 0;
    }
    return json.toDouble();
}

bool JsonObjectReader::boolean(const QString& key)
{
    const QJsonValue json = required(key);
    if (failed())
        return false;
    if (!json.isBool()) {
        fail(Error(ErrorCode::typeMismatch, QStringLiteral("Expected a Boolean.")), key);
        return false;
    }
    return json.toBool();
}

QString JsonObjectReader::string(const QString& key)
{
    const QJsonValue json = required(key);
    if (failed())
        return {};
    if (!json.isString()) {
        fail(Error(ErrorCode::typeMismatch, QStringLiteral("Expected a string.")), key);
        return {};
    }
    return json.toString();
}

Point JsonObjectReader::point(const QString& key)
{
    // The default point only fills in after a failure, which value() has already recorded.
    return value(key, ModelJson::pointFromJson).value_or(Point());
}

Rect JsonObjectReader::rect(const QString& key)
{
    return value(key, ModelJson::rectFromJson).value_or(Rect());
}

std::optional<double> JsonObjectReader::optionalNumber(const QString& key)
{
    // Missing and null both mean none, but a present value of the wrong type still fails in
    // number().
    if (failed() || isAbsent(key))
        return std::nullopt;
    return number(key);
}

std::optional<bool> JsonObjectReader::optionalBoolean(const QString& key)
{
    if (failed() || isAbsent(key))
        return std::nullopt;
    return boolean(key);
}

std::optional<Point> JsonObjectReader::optionalPoint(const QString& key)
{
    if (failed() || isAbsent(key))
        return std::nullopt;
    return point(key);
}

} // namespace quillora
