/*
 * Converts the whole document state to and from JSON, both as a value and as file bytes. Writing
 * goes from toFileData() through toJson(), which calls on each part to write itself. Reading goes
 * from fromFileData(), which checks the raw bytes, to fromJson(), which gathers errors in one
 * JsonObjectReader. The state being filled is returned only if that reader has recorded no
 * failure, so a caller gets a complete state or an error.
 */
#include "Models/AnnotationDocumentState.h"

#include "Models/JsonObjectReader.h"
#include "Models/ModelJson.h"
#include "Support/JsonFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace quillora {

AnnotationDocumentState::AnnotationDocumentState(std::optional<Rect> cropRect_, CanvasExpansion canvasExpansion_,
                                                 QList<AnnotationItem> annotations_, NumberingOptions numberingOptions_)
    : cropRect(cropRect_)
    , canvasExpansion(canvasExpansion_)
    , annotations(std::move(annotations_))
    , numberingOptions(numberingOptions_)
{
}

QJsonValue AnnotationDocumentState::toJson() const
{
    QJsonArray items;
    for (const AnnotationItem& item : annotations)
        items.append(item.toJson());
    // The order of the keys here has no effect on the output, since QJsonObject keeps its keys
    // sorted. The order of the items array does matter, as it is the drawing order.
    QJsonObject object{
        {QStringLiteral("annotations"), items},
        {QStringLiteral("canvasExpansion"), canvasExpansion.toJson()},
        {QStringLiteral("numberingOptions"), numberingOptions.toJson()},
    };
    // Without a crop the key is left out rather than written as null; fromJson() reads either form
    // as no crop.
    if (cropRect)
        object.insert(QStringLiteral("cropRect"), ModelJson::rectToJson(*cropRect));
    return object;
}

Expected<AnnotationDocumentState> AnnotationDocumentState::fromJson(const QJsonValue& json)
{
    JsonObjectReader reader(json, QStringLiteral("AnnotationDocumentState"));
    AnnotationDocumentState state;
    // Only the top level is lenient: a missing or null key takes its default.
    if (!reader.isAbsent(QStringLiteral("cropRect")))
        state.cropRect = reader.rect(QStringLiteral("cropRect"));
    // The value_or() default only fills the field when the nested read fails; the failed() check
    // at the end then discards the state.
    if (!reader.isAbsent(QStringLiteral("canvasExpansion")))
        state.canvasExpansion =
            reader.value(QStringLiteral("canvasExpansion"), CanvasExpansion::fromJson).value_or(CanvasExpansion());
    if (!reader.isAbsent(QStringLiteral("numberingOptions")))
        state.numberingOptions =
            reader.value(QStringLiteral("numberingOptions"), NumberingOptions::fromJson).value_or(NumberingOptions());
    // Items are not parsed once an earlier key has failed, since the result would be thrown away.
    if (!reader.failed() && !reader.isAbsent(QStringLiteral("annotations"))) {
        const QJsonValue items = reader.required(QStringLiteral("annotations"));
        if (!items.isArray()) {
            reader.fail(Error(ErrorCode::typeMismatch, QStringLiteral("Expected an array of annotations.")),
                        QStringLiteral("annotations"));
        } else {
            const QJsonArray array = items.toArray();
            state.annotations.reserve(array.size());
            // Stops at the first bad item. Its index goes into the error, so a failure in the
            // third item is reported under annotations[2].
            for (qsizetype i = 0; i < array.size() && !reader.failed(); ++i) {
                Expected<AnnotationItem> item = AnnotationItem::fromJson(array.at(i));
                if (item)
                    state.annotations.append(std::move(item).value());
                else
                    reader.fail(item.error().inContext(QStringLiteral("annotations[%1]").arg(i)));
            }
        }
    }
    if (reader.failed())
        return *reader.error();
    return state;
}

Expected<QByteArray> AnnotationDocumentState::toFileData() const
{
    return JsonFormat::pretty(toJson());
}

// The order of the checks counts: syntax first, then the top-level type, then the integer range,
// and only then the fields.
Expected<AnnotationDocumentState> AnnotationDocumentState::fromFileData(const QByteArray& data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Error(ErrorCode::dataCorrupted, QStringLiteral("The given data was not valid JSON: %1 at offset %2.")
                                                   .arg(parseError.errorString())
                                                   .arg(parseError.offset));
    // Text such as [] is valid JSON and gets past the parser, so the top-level type needs its own
    // test.
    if (!document.isObject())
        return Error(ErrorCode::typeMismatch, QStringLiteral("Expected AnnotationDocumentState object."));
    // The start number is the document's one whole-number field; the others hold doubles.
    if (!JsonFormat::integersFitIn64Bits(data, "startNumber"))
        return Error(ErrorCode::dataCorrupted, QStringLiteral("Expected a whole number within 64 bits."));
    return fromJson(document.object());
}

} // namespace quillora
