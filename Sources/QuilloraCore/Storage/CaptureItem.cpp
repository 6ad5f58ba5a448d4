/*
 * Turns one library entry into a JSON object and back, and derives its size in points and its
 * hash. Reading goes through a small helper that looks members up in the parsed object and
 * remembers the first failure while returning placeholder values. The reading function therefore
 * runs straight through the fields and looks at the remembered error once, before it builds the
 * entry. Writing uses the same member names, so a name changed on one side must change on the
 * other.
 */
#include "Storage/CaptureItem.h"

#include "Models/ModelJson.h"
#include "Storage/IsoDateCodec.h"
#include "Storage/UuidText.h"
#include "Support/JsonFormat.h"

#include <QHashFunctions>
#include <QJsonObject>

#include <utility>

namespace quillora {

CaptureItem::CaptureItem(QUuid id, QDateTime createdAt, QDateTime updatedAt, QString title, std::int64_t pixelWidth,
                         std::int64_t pixelHeight, double scaleFactor, bool isPinned, std::int64_t annotationCount,
                         std::int64_t pinCount, std::int64_t commentCount, QString commentPreview,
                         QString searchableComments)
    : id(id)
    , createdAt(std::move(createdAt))
    , updatedAt(std::move(updatedAt))
    , title(std::move(title))
    , pixelWidth(pixelWidth)
    , pixelHeight(pixelHeight)
    , scaleFactor(scaleFactor)
    , isPinned(isPinned)
    , annotationCount(annotationCount)
    , pinCount(pinCount)
    , commentCount(commentCount)
    , commentPreview(std::move(commentPreview))
    , searchableComments(std::move(searchableComments))
{
    // The parameter of the same name has been moved from by now and hides the member, so both
    // sides need "this->" to reach the stored texts.
    if (this->searchableComments.isEmpty())
        this->searchableComments = this->commentPreview;
}

Size CaptureItem::pointSize() const
{
    // A NaN scale fails the comparison too and becomes 1, so the division never meets zero or NaN.
    // 3000 x 2000 pixels give 1500 x 1000 points at scale 2, and stay 3000 x 2000 at scale 0.5.
    const double scale = scaleFactor > 1 ? scaleFactor : 1.0;
    return {double(pixelWidth) / scale, double(pixelHeight) / scale};
}

QJsonValue CaptureItem::toJson() const
{
    // The casts to qint64 pick QJsonValue's integer constructor. Where std::int64_t is a plain
    // long the call would otherwise be ambiguous, and a detour through double would lose exactness
    // above 2^53.
    return QJsonObject{
        {QStringLiteral("annotationCount"), qint64(annotationCount)},
        {QStringLiteral("commentCount"), qint64(commentCount)},
        {QStringLiteral("commentPreview"), commentPreview},
        {QStringLiteral("createdAt"), JsonFormat::formatDate(createdAt)},
        {QStringLiteral("id"), JsonFormat::formatUuid(id)},
        {QStringLiteral("isPinned"), isPinned},
        {QStringLiteral("pinCount"), qint64(pinCount)},
        {QStringLiteral("pixelHeight"), qint64(pixelHeight)},
        {QStringLiteral("pixelWidth"), qint64(pixelWidth)},
        {QStringLiteral("scaleFactor"), scaleFactor},
        {QStringLiteral("searchableComments"), searchableComments},
        {QStringLiteral("title"), title},
        {QStringLiteral("updatedAt"), JsonFormat::formatDate(updatedAt)},
    };
}

namespace {

// Reads the members of one entry, keeping the first failure.
class EntryReader {
public:
    explicit EntryReader(const QJsonObject& object) : m_object(object) {}

    const std::optional<Error>& error() const { return m_error; }

    // The member, or an undefined value when it is absent or null; `required` makes that a failure.
    QJsonValue member(QLatin1StringView key, bool required)
    {
        const auto it = m_object.constFind(key);
        if (it != m_object.constEnd() && !it->isNull())
            return *it;
        // An absent key and an explicit null are reported with different codes, though an optional
        // member treats them alike.
        if (required)
            fail(it == m_object.constEnd() ? ErrorCode::keyNotFound : ErrorCode::valueNotFound, key,
                 QStringLiteral("required value missing"));
        return QJsonValue(QJsonValue::Undefined);
    }

    // An empty result can mean absent, of the wrong type or truly empty; only error() tells a
    // failure from the rest.
    QString string(QLatin1StringView key, bool required)
    {
        const QJsonValue value = member(key, required);
        if (value.isUndefined())
            return {};
        if (!value.isString()) {
            fail(ErrorCode::typeMismatch, key, QStringLiteral("expected a string"));
            return {};
        }
        return value.toString();
    }

    std::int64_t integer(QLatin1StringView key, bool required)
    {
        const QJsonValue value = member(key, required);
        // Either the member is optional and defaults to 0, or member() has already recorded the
        // failure.
        if (value.isUndefined())
            return 0;
        // toInteger() gives 0 for fractions and numbers outside 64 bits, so a 0 must come from a zero.
        const qint64 integer = value.isDouble() ? value.toInteger(0) : 0;
        if (!value.isDouble() || (integer == 0 && value.toDouble() != 0)) {
            fail(ErrorCode::typeMismatch, key, QStringLiteral("expected a whole number within 64 bits"));
            return 0;
        }
        return integer;
    }

    QDateTime date(QLatin1StringView key)
    {
        const QString text = string(key, true);
        // This also stops on a failure left by an earlier field. Nothing is lost by that, since
        // only the first failure is kept.
        if (m_error)
            return {};
        std::optional<QDateTime> date = IsoDateCodec::parseDate(text);
        if (!date) {
            fail(ErrorCode::dataCorrupted, key, QStringLiteral("expected an ISO 8601 date"));
            return {};
        }
        return *date;
    }

    void fail(ErrorCode failure, QLatin1StringView key, const QString& message)
    {
        // Later failures are dropped, so the order in which the fields are read decides which one
        // is reported.
        if (!m_error)
            m_error = Error(failure, QStringLiteral("CaptureItem.%1: %2").arg(key, message));
    }

private:
    // Held by reference: the object must outlive the reader, which is why fromJson keeps it in a
    // named local.
    const QJsonObject& m_object;
    std::optional<Error> m_error;
};

} // namespace

Expected<CaptureItem> CaptureItem::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return Error(ErrorCode::typeMismatch, QStringLiteral("CaptureItem: expected an object"));
    const QJsonObject object = json.toObject();
    EntryReader reader(object);

    const QString idText = reader.string(QLatin1StringView("id"), true);
    std::optional<QUuid> id;
    // The assignment runs only when the text was read without failure. Otherwise id stays empty,
    // and it must not be dereferenced before the error check further down.
    if (!reader.error() && !(id = UuidText::parse(idText)))
        reader.fail(ErrorCode::dataCorrupted, QLatin1StringView("id"), QStringLiteral("expected a UUID"));
    const QDateTime createdAt = reader.date(QLatin1StringView("createdAt"));
    const QDateTime updatedAt = reader.date(QLatin1StringView("updatedAt"));
    QString title = reader.string(QLatin1StringView("title"), true);
    const std::int64_t pixelWidth = reader.integer(QLatin1StringView("pixelWidth"), true);
    const std::int64_t pixelHeight = reader.integer(QLatin1StringView("pixelHeight"), true);

    // Stays 2.0 when the member is absent or null. A number that is present is taken as it is,
    // even 0 or below, which pointSize() then counts as 1.
    double scaleFactor = 2.0;
    const QJsonValue scale = reader.member(QLatin1StringView("scaleFactor"), false);
    if (!scale.isUndefined()) {
        if (scale.isDouble())
            scaleFactor = scale.toDouble();
        else
            reader.fail(ErrorCode::typeMismatch, QLatin1StringView("scaleFactor"), QStringLiteral("expected a number"));
    }
    bool isPinned = false;
    const QJsonValue pinned = reader.member(QLatin1StringView("isPinned"), false);
    if (!pinned.isUndefined()) {
        if (pinned.isBool())
            isPinned = pinned.toBool();
        else
            reader.fail(ErrorCode::typeMismatch, QLatin1StringView("isPinned"), QStringLiteral("expected a Boolean"));
    }
    const std::int64_t annotationCount = reader.integer(QLatin1StringView("annotationCount"), false);
    const std::int64_t pinCount = reader.integer(QLatin1StringView("pinCount"), false);
    const std::int64_t commentCount = reader.integer(QLatin1StringView("commentCount"), false);
    QString commentPreview = reader.string(QLatin1StringView("commentPreview"), false);
    // A null counts as absent here. A value of the wrong type counts as present, so string() below
    // sees it and records the mismatch.
    const bool hasSearchable = !reader.member(QLatin1StringView("searchableComments"), false).isUndefined();
    // The preview has to be copied here, before it is moved into the constructor below.
    QString searchableComments =
        hasSearchable ? reader.string(QLatin1StringView("searchableComments"), false) : commentPreview;

    // Every placeholder returned above is discarded here if anything failed; past this point id is
    // certain to hold a value.
    if (reader.error())
        return *reader.error();
    CaptureItem item(*id, createdAt, updatedAt, std::move(title), pixelWidth, pixelHeight, scaleFactor, isPinned,
                     annotationCount, pinCount, commentCount, std::move(commentPreview), QString());
    // The initialiser's rule does not apply to a read entry: a present empty text stays empty.
    item.searchableComments = std::move(searchableComments);
    return item;
}

size_t qHash(const CaptureItem& item, size_t seed)
{
    // Covers the same fields that operator== compares. Hashing anything that equality ignores
    // would let equal entries get different hashes and break lookups in a QSet or QHash.
    return qHashMulti(seed, item.id, item.createdAt, item.updatedAt, item.title, qint64(item.pixelWidth),
                      qint64(item.pixelHeight), item.scaleFactor, item.isPinned, qint64(item.annotationCount),
                      qint64(item.pinCount), qint64(item.commentCount), item.commentPreview, item.searchableComments);
}

} // namespace quillora
