#include "Models/AnnotationKind.h"

#include "Models/CanonicalText.h"
#include "Models/JsonObjectReader.h"
#include "Models/ModelJson.h"
#include "Support/EnumNameTable.h"
#include "Support/JsonFormat.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quillora {

using Case = AnnotationKind::Case;
using ModelJson::pointToJson;
using ModelJson::rectToJson;

namespace {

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
static_assert(EnumNameTable::rowsAreDistinct(kCases) && std::size(kCases) == AnnotationKind::caseCount);

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

QJsonObject payloadToJson(const AnnotationKind::Payload& payload)
{
    return std::visit(Overloaded{
                          [](const AnnotationKind::Arrow& k) {
                              QJsonObject o{{QStringLiteral("start"), pointToJson(k.start)},
                                            {QStringLiteral("end"), pointToJson(k.end)}};
                              if (k.controlPoint)
                                  o.insert(QStringLiteral("controlPoint"), pointToJson(*k.controlPoint));
                              return o;
                          },
                          [](const AnnotationKind::Rectangle& k) {
                              return QJsonObject{{QStringLiteral("rect"), rectToJson(k.rect)},
                                                 {QStringLiteral("cornerRadius"), k.cornerRadius}};
                          },
                          [](const AnnotationKind::Ellipse& k) {
                              return QJsonObject{{QStringLiteral("rect"), rectToJson(k.rect)}};
                          },
                          [](const AnnotationKind::Line& k) {
                              return QJsonObject{{QStringLiteral("start"), pointToJson(k.start)},
                                                 {QStringLiteral("end"), pointToJson(k.end)}};
                          },
                          [](const AnnotationKind::Text& k) {
                              return QJsonObject{{QStringLiteral("origin"), pointToJson(k.origin)},
                                                 {QStringLiteral("content"), k.content}};
                          },
                          [](const AnnotationKind::Freehand& k) {
                              QJsonArray points;
                              for (const Point& p : k.points)
                                  points.append(pointToJson(p));
                              return QJsonObject{{QStringLiteral("points"), points},
                                                 {QStringLiteral("isHighlighter"), k.isHighlighter}};
                          },
                          [](const AnnotationKind::Redact& k) {
                              return QJsonObject{{QStringLiteral("rect"), rectToJson(k.rect)},
                                                 {QStringLiteral("mode"), rawValue(k.mode)}};
                          },
                          [](const AnnotationKind::Spotlight& k) {
                              return QJsonObject{{QStringLiteral("rect"), rectToJson(k.rect)},
                                                 {QStringLiteral("isEllipse"), k.isEllipse},
                                                 {QStringLiteral("dimOpacity"), k.dimOpacity}};
                          },
                          [](const AnnotationKind::Magnifier& k) {
                              QJsonObject o{{QStringLiteral("center"), pointToJson(k.center)},
                                            {QStringLiteral("radius"), k.radius},
                                            {QStringLiteral("zoom"), k.zoom}};
                              if (k.sourceOffset)
                                  o.insert(QStringLiteral("sourceOffset"), pointToJson(*k.sourceOffset));
                              return o;
                          },
                          [](const AnnotationKind::ImageOverlay& k) {
                              return QJsonObject{{QStringLiteral("rect"), rectToJson(k.rect)},
                                                 {QStringLiteral("pngData"), JsonFormat::encodeBase64(k.pngData)}};
                          },
                          [](const AnnotationKind::NumberedPin& k) {
                              QJsonObject o{{QStringLiteral("position"), pointToJson(k.position)},
                                            {QStringLiteral("comment"), k.comment}};
                              if (k.anchorPoint)
                                  o.insert(QStringLiteral("anchorPoint"), pointToJson(*k.anchorPoint));
                              return o;
                          },
                      },
                      payload);
}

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
    if (reader.failed())
        return {};
    std::optional<QByteArray> bytes = JsonFormat::decodeBase64(text);
    if (!bytes) {
        reader.fail(Error(ErrorCode::dataCorrupted, QStringLiteral("Encountered Data is not valid Base64.")), key);
        return {};
    }
    return *bytes;
}

AnnotationKind::Payload readPayload(Case kindCase, JsonObjectReader& r)
{
    switch (kindCase) {
    case Case::arrow: {
        AnnotationKind::Arrow k;
        k.start = r.point(QStringLiteral("start"));
        k.end = r.point(QStringLiteral("end"));
        k.controlPoint = r.optionalPoint(QStringLiteral("controlPoint"));
        return k;
    }
    case Case::rectangle: {
        AnnotationKind::Rectangle k;
        k.rect = r.rect(QStringLiteral("rect"));
        k.cornerRadius = r.number(QStringLiteral("cornerRadius"));
        return k;
    }
    case Case::ellipse: return AnnotationKind::Ellipse{r.rect(QStringLiteral("rect"))};
    case Case::line: {
        AnnotationKind::Line k;
        k.start = r.point(QStringLiteral("start"));
        k.end = r.point(QStringLiteral("end"));
        return k;
    }
    case Case::text: {
        AnnotationKind::Text k;
        k.origin = r.point(QStringLiteral("origin"));
        k.content = r.string(QStringLiteral("content"));
        return k;
    }
    case Case::freehand: {
        AnnotationKind::Freehand k;
        k.points = readPoints(r, QStringLiteral("points"));
        k.isHighlighter = r.boolean(QStringLiteral("isHighlighter"));
        return k;
    }
    case Case::redact: {
        AnnotationKind::Redact k;
        k.rect = r.rect(QStringLiteral("rect"));
        k.mode = r.enumeration(QStringLiteral("mode"), fromRawValue<RedactMode>);
        return k;
    }
    case Case::spotlight: {
        AnnotationKind::Spotlight k;
        k.rect = r.rect(QStringLiteral("rect"));
        k.isEllipse = r.boolean(QStringLiteral("isEllipse"));
        k.dimOpacity = r.number(QStringLiteral("dimOpacity"));
        return k;
    }
    case Case::magnifier: {
        AnnotationKind::Magnifier k;
        k.center = r.point(QStringLiteral("center"));
        k.radius = r.number(QStringLiteral("radius"));
        k.zoom = r.number(QStringLiteral("zoom"));
        k.sourceOffset = r.optionalPoint(QStringLiteral("sourceOffset"));
        return k;
    }
    case Case::imageOverlay: {
        AnnotationKind::ImageOverlay k;
        k.rect = r.rect(QStringLiteral("rect"));
        k.pngData = readBase64(r, QStringLiteral("pngData"));
        return k;
    }
    case Case::numberedPin: {
        AnnotationKind::NumberedPin k;
        k.position = r.point(QStringLiteral("position"));
        k.anchorPoint = r.optionalPoint(QStringLiteral("anchorPoint"));
        k.comment = r.string(QStringLiteral("comment"));
        return k;
    }
    }
    return AnnotationKind::Arrow{};
}

} // namespace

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
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (const std::optional<Case> kindCase = annotationKindCaseFromRawValue(it.key())) {
            found = kindCase;
            ++caseKeys;
        }
    }
    if (caseKeys != 1)
        return Error(ErrorCode::typeMismatch, QStringLiteral("Invalid number of keys found, expected one."));
    const QString key = rawValue(*found);
    JsonObjectReader reader(object.value(key), key);
    Payload payload = readPayload(*found, reader);
    if (reader.failed())
        return reader.error()->inContext(key);
    return AnnotationKind(std::move(payload));
}

} // namespace quillora
