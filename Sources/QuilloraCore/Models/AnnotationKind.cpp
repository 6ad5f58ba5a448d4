/*
 * Converts an annotation's payload variant to and from a JSON object keyed by its case name, and
 * supplies the case names and two equality operators. Writing runs from toJson through
 * payloadToJson to one memberToJson overload per member; reading runs from fromJson through
 * readPayload and readKind to the matching readMember overload. Both directions walk the same
 * fields() list, so a member's key is spelled in one place. Read errors gather in the
 * JsonObjectReader, which has to be checked before the payload it helped to fill is used.
 */
#include "Models/AnnotationKind.h"

#include "Models/CanonicalText.h"
#include "Models/JsonObjectReader.h"
#include "Models/ModelJson.h"
#include "Support/EnumNameTable.h"
#include "Support/JsonFormat.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <tuple>
#include <utility>

namespace quillora {

using Case = AnnotationKind::Case;
using ModelJson::pointToJson;
using ModelJson::rectToJson;

namespace {

// These names are the keys of stored objects. Renaming one makes objects saved under the old name
// unreadable, because fromJson would then find no case key in them.
constexpr EnumNameTable::NameRow<Case> kCases[] = {
    {Case::arrow, "arrow"},
    {Case::rectangle, "rectangle"},
    {Case::ellipse, "ellipse"},
    {Case::line, "line"},
    {Case::text, "text"},
    {Case::freehand, "freehand"},
    {Case::redact, "redact"},
    {Case::spotlight, "spotlight"},
    {Case::magnifier, "magnifier"},
    {Case::imageOverlay, "imageOverlay"},
    {Case::numberedPin, "numberedPin"},
};
// Stops the build when a case is added to the variant or the table without the other. Only counts
// are compared, not order: the variant's alternatives must be kept in Case order by hand, since
// kindCase() casts the index directly to Case.
static_assert(EnumNameTable::rowsAreDistinct(kCases) && std::size(kCases) == AnnotationKind::caseCount
              && std::variant_size_v<AnnotationKind::Payload> == AnnotationKind::caseCount);

// One stored member of a kind: its key and where it lives.
template <typename K, typename T>
struct Field {
    // Wrapped in QLatin1String on both paths, so it must stay a Latin-1 literal.
    const char* key;
    T K::*member;
};
// Deduces the payload struct and the member type from the member pointer, so the lists below need
// not spell out either.
template <typename K, typename T>
Field(const char*, T K::*) -> Field<K, T>;

using K = AnnotationKind;

// Each kind's stored members, written and read through the same list; they are read in this order,
// and the first that fails is the one reported.
constexpr auto fields(std::type_identity<K::Arrow>)
{
    // The std::type_identity argument is only a tag that selects the overload, so a list can be
    // had without a payload object. The member's type decides how it is stored: controlPoint is a
    // std::optional and so takes the overloads that allow a missing key.
    return std::tuple{Field{"start", &K::Arrow::start}, Field{"end", &K::Arrow::end},
                      Field{"controlPoint", &K::Arrow::controlPoint}};
}
constexpr auto fields(std::type_identity<K::Rectangle>)
{
    return std::tuple{Field{"rect", &K::Rectangle::rect}, Field{"cornerRadius", &K::Rectangle::cornerRadius}};
}
constexpr auto fields(std::type_identity<K::Ellipse>)
{
    return std::tuple{Field{"rect", &K::Ellipse::rect}};
}
constexpr auto fields(std::type_identity<K::Line>)
{
    return std::tuple{Field{"start", &K::Line::start}, Field{"end", &K::Line::end}};
}
constexpr auto fields(std::type_identity<K::Text>)
{
    return std::tuple{Field{"origin", &K::Text::origin}, Field{"content", &K::Text::content}};
}
constexpr auto fields(std::type_identity<K::Freehand>)
{
    return std::tuple{Field{"points", &K::Freehand::points}, Field{"isHighlighter", &K::Freehand::isHighlighter}};
}
constexpr auto fields(std::type_identity<K::Redact>)
{
    return std::tuple{Field{"rect", &K::Redact::rect}, Field{"mode", &K::Redact::mode}};
}
constexpr auto fields(std::type_identity<K::Spotlight>)
{
    return std::tuple{Field{"rect", &K::Spotlight::rect}, Field{"isEllipse", &K::Spotlight::isEllipse},
                      Field{"dimOpacity", &K::Spotlight::dimOpacity}};
}
constexpr auto fields(std::type_identity<K::Magnifier>)
{
    return std::tuple{Field{"center", &K::Magnifier::center}, Field{"radius", &K::Magnifier::radius},
                      Field{"zoom", &K::Magnifier::zoom}, Field{"sourceOffset", &K::Magnifier::sourceOffset}};
}
constexpr auto fields(std::type_identity<K::ImageOverlay>)
{
    return std::tuple{Field{"rect", &K::ImageOverlay::rect}, Field{"pngData", &K::ImageOverlay::pngData}};
}
constexpr auto fields(std::type_identity<K::NumberedPin>)
{
    return std::tuple{Field{"position", &K::NumberedPin::position}, Field{"anchorPoint", &K::NumberedPin::anchorPoint},
                      Field{"comment", &K::NumberedPin::comment}};
}

QJsonValue memberToJson(const Point& point)
{
    return pointToJson(point);
}
QJsonValue memberToJson(const Rect& rect)
{
    return rectToJson(rect);
}
QJsonValue memberToJson(double number)
{
    return number;
}
// Members arrive with their declared type, so a bool matches this overload exactly and is stored
// as true or false, not as a number.
QJsonValue memberToJson(bool flag)
{
    return flag;
}
QJsonValue memberToJson(const QString& text)
{
    return text;
}
QJsonValue memberToJson(RedactMode mode)
{
    return rawValue(mode);
}
// Keeps the order of the points, which is the order of the stroke. An empty list becomes an empty
// array, not a missing key, because readPoints requires the key.
QJsonValue memberToJson(const QList<Point>& points)
{
    QJsonArray array;
    for (const Point& p : points)
        array.append(pointToJson(p));
    return array;
}
// JSON has no binary type, so the bytes travel as Base64 text; readBase64 is the inverse.
QJsonValue memberToJson(const QByteArray& data)
{
    return JsonFormat::encodeBase64(data);
}

template <typename T>
void writeMember(QJsonObject& object, const char* key, const T& value)
{
    object.insert(QLatin1String(key), memberToJson(value));
}
// An absent optional member is left out.
template <typename T>
void writeMember(QJsonObject& object, const char* key, const std::optional<T>& value)
{
    // Overload resolution prefers this template for std::optional members because it is the more
    // specialised one.
    if (value)
        object.insert(QLatin1String(key), memberToJson(*value));
}

QJsonObject payloadToJson(const AnnotationKind::Payload& payload)
{
    return std::visit(
        [](const auto& kind) {
            QJsonObject object;
            // The comma fold writes the members in list order. std::decay_t strips the const
            // reference from the visited type, without which no fields() overload would match. A
            // Line, for example, gives an object with the keys start and end.
            std::apply([&](const auto&... field) { (writeMember(object, field.key, kind.*field.member), ...); },
                       fields(std::type_identity<std::decay_t<decltype(kind)>>{}));
            return object;
        },
        payload);
}

// Returns an empty list both for an empty array and on failure; only reader.failed() tells the two
// apart.
QList<Point> readPoints(JsonObjectReader& reader, const QString& key)
{
    const QJsonValue json = reader.required(key);
    if (reader.failed())
        return {};
    if (!json.isArray()) {
        reader.fail(Error(ErrorCode::typeMismatch, QStringLiteral("Expected an array of points.")), key);
        return {};
    }
    const QJsonArray array = json.toArray();
    QList<Point> points;
    // The count comes from the parsed array, whose size the input already bounds.
    points.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const Expected<Point> point = ModelJson::pointFromJson(array.at(i));
        if (!point) {
            // One bad point rejects the whole list. The index goes into the error, so a fault in
            // the third point is reported under "[2]".
            reader.fail(point.error().inContext(QStringLiteral("[%1]").arg(i)), key);
            return {};
        }
        points.append(*point);
    }
    return points;
}

QByteArray readBase64(JsonObjectReader& reader, const QString& key)
{
    const QString text = reader.string(key);
    // Without this return, the text left by a failed read would go on to be decoded as if it had
    // been stored.
    if (reader.failed())
        return {};
    std::optional<QByteArray> bytes = JsonFormat::decodeBase64(text);
    if (!bytes) {
        reader.fail(Error(ErrorCode::dataCorrupted, QStringLiteral("Encountered Data is not valid Base64.")), key);
        return {};
    }
    return *bytes;
}

// The readMember overloads are chosen by the type of the member to fill. They assign even when the
// read failed, which does no harm because fromJson drops the payload in that case.
void readMember(JsonObjectReader& r, const QString& key, Point& out)
{
    out = r.point(key);
}
void readMember(JsonObjectReader& r, const QString& key, std::optional<Point>& out)
{
    out = r.optionalPoint(key);
}
void readMember(JsonObjectReader& r, const QString& key, Rect& out)
{
    out = r.rect(key);
}
void readMember(JsonObjectReader& r, const QString& key, double& out)
{
    out = r.number(key);
}
void readMember(JsonObjectReader& r, const QString& key, bool& out)
{
    out = r.boolean(key);
}
void readMember(JsonObjectReader& r, const QString& key, QString& out)
{
    out = r.string(key);
}
void readMember(JsonObjectReader& r, const QString& key, RedactMode& out)
{
    out = r.enumeration(key, fromRawValue<RedactMode>);
}
void readMember(JsonObjectReader& r, const QString& key, QList<Point>& out)
{
    out = readPoints(r, key);
}
void readMember(JsonObjectReader& r, const QString& key, QByteArray& out)
{
    out = readBase64(r, key);
}

template <std::size_t I>
AnnotationKind::Payload readKind(JsonObjectReader& r)
{
    std::variant_alternative_t<I, AnnotationKind::Payload> kind;
    std::apply([&](const auto&... field) { (readMember(r, QLatin1String(field.key), kind.*field.member), ...); },
               fields(std::type_identity<decltype(kind)>{}));
    return kind;
}

// Turns a case known at run time into a compile-time index through a table of function pointers.
// Case::line has the value 3, so readers[3] is readKind<3>, which builds the variant's alternative
// 3, a Line. The index is not range-checked: kindCase must be a real enumerator.
AnnotationKind::Payload readPayload(Case kindCase, JsonObjectReader& r)
{
    using Reader = AnnotationKind::Payload (*)(JsonObjectReader&);
    static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::array<Reader, sizeof...(I)>{&readKind<I>...};
    }
    (std::make_index_sequence<AnnotationKind::caseCount>{});
    return readers[std::size_t(kindCase)](r);
}

} // namespace

// The variant's comparison uses this operator, so two annotations can be equal and still write
// different JSON: the content is stored as typed, not normalised.
bool operator==(const AnnotationKind::Text& a, const AnnotationKind::Text& b)
{
    return a.origin == b.origin && CanonicalText::equal(a.content, b.content);
}

bool operator==(const AnnotationKind::NumberedPin& a, const AnnotationKind::NumberedPin& b)
{
    return a.position == b.position && a.anchorPoint == b.anchorPoint && CanonicalText::equal(a.comment, b.comment);
}

QString rawValue(Case kindCase)
{
    return EnumNameTable::nameOf(kCases, kindCase);
}

// Gives nullopt for a name not in the table; fromJson relies on that to skip foreign keys.
std::optional<Case> annotationKindCaseFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kCases, text);
}

QJsonValue AnnotationKind::toJson() const
{
    return QJsonObject{{rawValue(kindCase()), payloadToJson(payload)}};
}

Expected<AnnotationKind> AnnotationKind::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return Error(ErrorCode::typeMismatch, QStringLiteral("Expected AnnotationKind object."));
    const QJsonObject object = json.toObject();
    std::optional<Case> found;
    int caseKeys = 0;
    // Visits every key instead of stopping at the first match, so that ambiguous input is noticed.
    // An object with "line" and "text" counts 2 and fails, an empty one counts 0 and fails, and
    // "line" beside an unknown key counts 1 and passes.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (const std::optional<Case> kindCase = annotationKindCaseFromRawValue(it.key())) {
            found = kindCase;
            ++caseKeys;
        }
    }
    if (caseKeys != 1)
        return Error(ErrorCode::typeMismatch, QStringLiteral("Invalid number of keys found, expected one."));
    // The count is exactly 1 here, so found holds a value.
    const QString key = rawValue(*found);
    JsonObjectReader reader(object.value(key), key);
    Payload payload = readPayload(*found, reader);
    // This check must come before the payload is moved out, since a failed read leaves it partly
    // filled.
    if (reader.failed())
        return reader.error()->inContext(key);
    return AnnotationKind(std::move(payload));
}

} // namespace quillora
