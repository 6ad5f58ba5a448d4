// The library entry and the index file: reading rules, defaults, and a writer that gives the
// same bytes as the JSON document form.
#include "LibraryPrinters.h"
#include "Storage/CaptureIndexFile.h"
#include "Storage/CaptureIndexParser.h"
#include "Storage/CaptureItem.h"
#include "Storage/IsoDateCodec.h"
#include "Support/CaptureIndexReference.h"
#include "Support/JsonFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace quillora;

namespace {

// The same identifier as in requiredMembers, here in capitals, so comparing the two also shows
// that reading ignores letter case.
const QUuid sampleId = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// A base entry for tests that change one field. Its times are whole seconds, so it survives a
// write and a read unchanged, and its scale of 2 differs from the plain 1.
CaptureItem sampleItem()
{
    return CaptureItem(sampleId, utc(2024, 3, 3, 9, 5, 7), utc(2024, 3, 4, 10, 0, 0), QStringLiteral("Title"), 2880,
                       1800, 2.0, true, 3, 2, 1, QStringLiteral("note"), QStringLiteral("note"));
}

// The smallest object that reads: the six required members.
QJsonObject requiredMembers()
{
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")},
        {QStringLiteral("createdAt"), QStringLiteral("2024-03-03T09:05:07Z")},
        {QStringLiteral("updatedAt"), QStringLiteral("2024-03-04T10:00:00Z")},
        {QStringLiteral("title"), QStringLiteral("T")},
        {QStringLiteral("pixelWidth"), 100},
        {QStringLiteral("pixelHeight"), 50},
    };
}

// The reference for the index writer: it goes through a JSON document instead of writing text
// directly. It takes the value without a check, so the items must have a JSON form, which rules
// out a scale that is not finite.
QByteArray prettyForm(const QList<CaptureItem>& items)
{
    QJsonArray array;
    for (const CaptureItem& item : items)
        array.append(item.toJson());
    return JsonFormat::pretty(array).value();
}

} // namespace

TEST(CaptureItem, InitialiserCopiesThePreviewIntoAnEmptySearchableText)
{
    const CaptureItem item(sampleId, utc(2024, 1, 1, 0, 0, 0), utc(2024, 1, 1, 0, 0, 0), {}, 1, 1, 1, false, 0, 1, 1,
                           QStringLiteral("preview"), QString());
    EXPECT_EQ(item.commentPreview, QStringLiteral("preview"));
    EXPECT_EQ(item.searchableComments, QStringLiteral("preview"));
}

// At scale 2, 2880 x 1800 pixels make 1440 x 900 points. At 0.5 a plain division would give 5760 x
// 3600, but the size stays at the pixel count.
TEST(CaptureItem, PointSizeCountsAScaleBelowOneAsOne)
{
    CaptureItem item = sampleItem();
    EXPECT_EQ(item.pointSize(), Size(1440, 900));
    item.scaleFactor = 0.5;
    EXPECT_EQ(item.pointSize(), Size(2880, 1800));
}

TEST(CaptureItem, EqualityAndHashCoverEveryField)
{
    const CaptureItem a = sampleItem();
    EXPECT_EQ(a, sampleItem());
    EXPECT_EQ(qHash(a, 7), qHash(sampleItem(), 7));
    // One copy for each of the 13 members, each changed in a single place below. A new member
    // needs a new variant here, or nothing notices when equality or the hash leaves it out.
    std::vector<CaptureItem> variants(13, a);
    variants[0].id = QUuid::createUuid();
    variants[1].createdAt = a.createdAt.addSecs(1);
    variants[2].updatedAt = a.updatedAt.addSecs(1);
    variants[3].title += QLatin1Char('x');
    variants[4].pixelWidth += 1;
    variants[5].pixelHeight += 1;
    variants[6].scaleFactor = 1;
    variants[7].isPinned = false;
    variants[8].annotationCount += 1;
    variants[9].pinCount += 1;
    variants[10].commentCount += 1;
    variants[11].commentPreview += QLatin1Char('x');
    variants[12].searchableComments += QLatin1Char('x');
    for (std::size_t i = 0; i < variants.size(); ++i) {
        EXPECT_NE(variants[i], a) << "field " << i + 1;
        // Unequal items may share a hash in principle, so this relies on these particular changes
        // not colliding. Both sides use the same seed, without which the hashes could not be
        // compared.
        EXPECT_NE(qHash(variants[i], 7), qHash(a, 7)) << "field " << i + 1;
    }
}

TEST(CaptureItem, OptionalMembersTakeTheirDefaults)
{
    const Expected<CaptureItem> item = CaptureItem::fromJson(requiredMembers());
    ASSERT_TRUE(item) << item.error().message.toStdString();
    EXPECT_EQ(item->id, sampleId);
    EXPECT_EQ(item->createdAt, utc(2024, 3, 3, 9, 5, 7));
    // An absent scale counts as 2, not 1, unlike the counts, which fall back to 0.
    EXPECT_EQ(item->scaleFactor, 2.0);
    EXPECT_FALSE(item->isPinned);
    EXPECT_EQ(item->annotationCount, 0);
    EXPECT_EQ(item->pinCount, 0);
    EXPECT_EQ(item->commentCount, 0);
    EXPECT_TRUE(item->commentPreview.isEmpty());
    EXPECT_TRUE(item->searchableComments.isEmpty());

    // A null value for an optional member is the same as leaving it out, and an unknown member
    // does not disturb the entry.
    QJsonObject nulls = requiredMembers();
    for (const char* key : {"scaleFactor", "isPinned", "annotationCount", "pinCount", "commentCount", "commentPreview",
                            "searchableComments"})
        nulls.insert(QLatin1String(key), QJsonValue::Null);
    nulls.insert(QStringLiteral("somethingElse"), QJsonArray{1, 2});
    const Expected<CaptureItem> fromNulls = CaptureItem::fromJson(nulls);
    ASSERT_TRUE(fromNulls);
    EXPECT_EQ(fromNulls->scaleFactor, 2.0);
}

TEST(CaptureItem, AbsentSearchableTextCopiesThePreviewButAnEmptyOneStaysEmpty)
{
    QJsonObject object = requiredMembers();
    object.insert(QStringLiteral("commentPreview"), QStringLiteral("a"));
    EXPECT_EQ(CaptureItem::fromJson(object)->searchableComments, QStringLiteral("a"));
    // A null QString becomes an empty JSON string, not a JSON null, so the member is present here.
    // Reading has to tell the two apart, while the constructor copies the preview for any empty
    // text.
    object.insert(QStringLiteral("searchableComments"), QString());
    EXPECT_EQ(CaptureItem::fromJson(object)->searchableComments, QString());
    EXPECT_EQ(CaptureItem::fromJson(object)->commentPreview, QStringLiteral("a"));
}

TEST(CaptureItem, MalformedMembersFailTheEntry)
{
    struct Case {
        const char* key;
        QJsonValue value; // Undefined removes the member
    };
    // Each case breaks one member of an otherwise readable object. Types are not converted: the
    // text "100" is no width, true is no count and 1 is no boolean. Some values are refused
    // although a lenient parser would take them, such as an identifier in braces or a time with
    // fractional seconds. 1e30 is whole but does not fit into 64 bits.
    const Case cases[] = {
        {"title", QJsonValue::Undefined},
        {"title", QJsonValue::Null},
        {"title", 5},
        {"id", QJsonValue::Undefined},
        {"id", QStringLiteral("not-a-uuid")},
        {"id", QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}")},
        {"createdAt", QStringLiteral("2024-03-03 09:05:07")},
        {"createdAt", QStringLiteral("2024-03-03T09:05:07.500Z")},
        {"createdAt", QStringLiteral("2024-02-30T09:05:07Z")},
        {"updatedAt", QJsonValue::Null},
        {"pixelWidth", QStringLiteral("100")},
        {"pixelWidth", 1.5},
        {"pixelHeight", 1e30},
        {"scaleFactor", QStringLiteral("2")},
        {"isPinned", 1},
        {"annotationCount", true},
        {"pinCount", 0.5},
        {"commentCount", QStringLiteral("1")},
        {"commentPreview", 1},
        {"searchableComments", QJsonArray()},
    };
    for (const Case& c : cases) {
        QJsonObject object = requiredMembers();
        if (c.value.isUndefined())
            object.remove(QLatin1String(c.key));
        else
            object.insert(QLatin1String(c.key), c.value);
        EXPECT_FALSE(CaptureItem::fromJson(object)) << c.key << " " << QJsonDocument(object).toJson().toStdString();
    }
    // The entry must be the object itself; an array around a readable one fails.
    EXPECT_FALSE(CaptureItem::fromJson(QJsonArray{requiredMembers()}));
}

TEST(CaptureItem, WholeNumbersWrittenAsFractionlessDoublesRead)
{
    QJsonObject object = requiredMembers();
    object.insert(QStringLiteral("pixelWidth"), 100.0);
    // Negative zero has no fraction and reads as the integer 0.
    object.insert(QStringLiteral("pinCount"), -0.0);
    const Expected<CaptureItem> item = CaptureItem::fromJson(object);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->pixelWidth, 100);
    EXPECT_EQ(item->pinCount, 0);
}

TEST(CaptureIndexFile, WritesAllThirteenMembersInSortedOrderWithWholeSeconds)
{
    // Both times carry 700 ms, which would round up to 12:00:01; the text below has 12:00:00, so
    // the writer drops the fraction.
    CaptureItem item(sampleId, utc(2024, 3, 3, 12, 0, 0, 700), utc(2024, 3, 3, 12, 0, 0, 700), QString(), 10, 20, 1,
                     false, 0, 0, 0, QString(), QString());
    const QByteArray text = CaptureIndexFile::write({item}).value();
    // Names are sorted by letter, not in the order of the constructor. The identifier is in
    // capitals without braces, the whole scale has no decimal point, and no line break follows the
    // last bracket.
    const QByteArray expected = "[\n"
                                "    {\n"
                                "        \"annotationCount\": 0,\n"
                                "        \"commentCount\": 0,\n"
                                "        \"commentPreview\": \"\",\n"
                                "        \"createdAt\": \"2024-03-03T12:00:00Z\",\n"
                                "        \"id\": \"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\n"
                                "        \"isPinned\": false,\n"
                                "        \"pinCount\": 0,\n"
                                "        \"pixelHeight\": 20,\n"
                                "        \"pixelWidth\": 10,\n"
                                "        \"scaleFactor\": 1,\n"
                                "        \"searchableComments\": \"\",\n"
                                "        \"title\": \"\",\n"
                                "        \"updatedAt\": \"2024-03-03T12:00:00Z\"\n"
                                "    }\n"
                                "]";
    EXPECT_EQ(text, expected);

    const CaptureIndexReadResult read = CaptureIndexFile::read(text);
    ASSERT_EQ(read.items.size(), 1);
    EXPECT_FALSE(read.lostSomething());
    // The milliseconds are gone for good, so the item read back differs from the one written.
    EXPECT_EQ(read.items.first().createdAt, utc(2024, 3, 3, 12, 0, 0));
}

TEST(CaptureIndexFile, WriterGivesTheBytesOfThePrettyJsonForm)
{
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    // The code points after the controls sit at the edges of UTF-8 lengths: 0x7F takes one byte,
    // 0x80 and 0x7FF two, 0x800 and 0xFFFF three. The last text holds surrogates without a
    // partner: a high one before a letter, a low one after a letter and a high one at the very
    // end, where a look at the next character would leave the string.
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("day/month 12:30 \"quoted\" back\\slash"),
        controls + QChar(0x7F) + QChar(0x80) + QChar(0x7FF) + QChar(0x800) + QChar(0xFFFF),
        QStringLiteral("Ünïcødé ✓ 😀 中文 \u2028\u2029"),
        QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC00) + QChar(0xDBFF),
    };
    // 3.0000000000000004 is the next double after 3 and needs 17 digits. 9007199254740992 is 2^53,
    // where doubles stop holding every integer, and 5e-324 is the smallest positive double.
    const double scales[] = {
        0.0,   -0.0,  0.5,   1, 2, 3.0000000000000004, 1e15, 1e16, 9007199254740992.0, 9007199254740994.0,
        1e300, -7.25, 5e-324};
    // Half a second before 1970 is -500 ms: dividing by 1000 towards zero would give 0 and the
    // wrong year, so the seconds must round down. The last date has an offset of five hours and is
    // the same instant as 03:00 UTC.
    const QDateTime dates[] = {utc(1, 1, 1, 0, 0, 0),
                               utc(1969, 12, 31, 23, 59, 59, 500),
                               utc(1970, 1, 1, 0, 0, 0),
                               utc(2000, 2, 29, 23, 59, 59, 999),
                               utc(2024, 12, 31, 12, 0, 0),
                               utc(9999, 12, 31, 23, 59, 59),
                               QDateTime(QDate(2024, 6, 1), QTime(8, 0), QTimeZone(3600 * 5))};
    // The smallest value has no positive counterpart in 64 bits, so a writer that negates before
    // printing digits would overflow.
    const std::int64_t counts[] = {0, -1, std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};

    QList<CaptureItem> items;
    int n = 0;
    for (const QString& text : texts)
        for (double scale : scales) {
            // The 6 texts and 13 scales make 78 items, while dates and counts cycle with different
            // lengths, 7 and 4, and so meet in changing pairs. The second date is three steps
            // ahead, so the two times of an item differ.
            const QDateTime& date = dates[n % std::size(dates)];
            const std::int64_t count = counts[n % std::size(counts)];
            // The added slash keeps the searchable text from being empty, so the constructor
            // leaves it alone and it differs from the preview.
            items.append(CaptureItem(QUuid::createUuid(), date, dates[(n + 3) % std::size(dates)], text, count, n,
                                     scale, n % 2 == 0, count, n, -n, text, text + QStringLiteral("/")));
            ++n;
        }
    EXPECT_EQ(CaptureIndexFile::write(items).value(), prettyForm(items));
    // The empty list has its own layout without entries, and it must match too.
    EXPECT_EQ(CaptureIndexFile::write({}).value(), prettyForm({}));
}

// JSON has no form for a value that is not a number. One such entry fails the whole write,
// although the entry before it is fine.
TEST(CaptureIndexFile, NonFiniteScaleFailsLikeThePrettyForm)
{
    CaptureItem item = sampleItem();
    item.scaleFactor = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(CaptureIndexFile::write({sampleItem(), item}));
}

TEST(CaptureIndexFile, UnreadableEntriesAreSkippedAndCounted)
{
    QJsonObject noTitle = requiredMembers();
    noTitle.remove(QStringLiteral("title"));
    // Two entries read, the one without a title and the bare number do not: 2 items and 2 skipped.
    // A bad entry does not make the file unreadable.
    const QJsonArray array{requiredMembers(), noTitle, 5, requiredMembers()};
    const CaptureIndexReadResult result = CaptureIndexFile::read(QJsonDocument(array).toJson());
    EXPECT_EQ(result.items.size(), 2);
    EXPECT_EQ(result.skippedEntries, 2);
    EXPECT_FALSE(result.unreadable);
    EXPECT_TRUE(result.lostSomething());

    // Here the text as a whole is no array or stops too early, which is reported apart from
    // skipped entries.
    for (const QByteArray& text : {QByteArray("{}"), QByteArray("[1,"), QByteArray(""), QByteArray("\"x\"")}) {
        const CaptureIndexReadResult whole = CaptureIndexFile::read(text);
        EXPECT_TRUE(whole.unreadable) << text.toStdString();
        EXPECT_TRUE(whole.items.isEmpty());
    }
    // An empty library is a valid file and must not look like a loss.
    EXPECT_FALSE(CaptureIndexFile::read("[]").lostSomething());
}

TEST(CaptureIndexFile, TextCutAnywhereKeepsEveryEntryThatEndsBeforeTheCut)
{
    QList<CaptureItem> items;
    for (int i = 0; i < 3; ++i) {
        CaptureItem item = sampleItem();
        item.id = QUuid::createUuid();
        // The accented letter takes two bytes and the quote is escaped, so some cuts fall inside a
        // character or between a backslash and what it escapes.
        item.title = QStringLiteral("entry %1 \u00e9/\"").arg(i);
        items.append(item);
    }
    const QByteArray whole = CaptureIndexFile::write(items).value();
    // Where each entry ends, just after its closing brace.
    QList<qsizetype> ends;
    // The search text is a line break, four spaces and a brace, 6 bytes in all, so at + 6 is just
    // past the brace. It cannot match inside a title, where a line break would be written as an
    // escape.
    for (qsizetype at = whole.indexOf("\n    }"); at >= 0; at = whole.indexOf("\n    }", at + 1))
        ends.append(at + 6);
    ASSERT_EQ(ends.size(), items.size());
    // The loop stops short of the full length, so each text misses at least the closing bracket.
    // The longest one has lost only that: it is still unreadable, yet gives all three items.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const CaptureIndexReadResult result = CaptureIndexFile::read(whole.left(cut));
        // An entry counts when its end is at or before the cut, so a cut straight after the brace
        // keeps it, even with no comma or bracket following.
        const qsizetype complete =
            std::count_if(ends.cbegin(), ends.cend(), [cut](qsizetype end) { return end <= cut; });
        EXPECT_TRUE(result.unreadable) << cut;
        EXPECT_EQ(result.items, items.first(complete)) << cut;
    }
    // Damage in the middle loses the entry it hits and what follows, not what came before.
    QByteArray damaged = whole;
    // Overwrites the closing brace of the second entry. The third is intact but is not picked up,
    // because reading does not resume after a break.
    damaged[ends[1] - 1] = 'x';
    EXPECT_EQ(CaptureIndexFile::read(damaged).items, items.first(1));
    EXPECT_EQ(CaptureIndexFile::read(whole + "x").items, items) << "all of it whole, then something else";
}

TEST(IsoDateCodec, AgreesWithTheGeneralDateFunctions)
{
    // Only agreement is tested, not which texts are valid. The February dates cover the leap year
    // rule: 2000 has a 29th, 1900 and 2023 do not. Several bad texts have the usual 20 characters,
    // such as the one with a leading plus, the one with a short month and two Zs, and the one with
    // full-width digits, so a length check alone cannot turn them away.
    const char* texts[] = {
        "2024-03-03T09:05:07Z",      "0001-01-01T00:00:00Z",      "0000-01-01T00:00:00Z",      "9999-12-31T23:59:59Z",
        "2024-02-29T12:00:00Z",      "2023-02-29T12:00:00Z",      "1900-02-29T12:00:00Z",      "2000-02-29T12:00:00Z",
        "2024-13-01T00:00:00Z",      "2024-00-10T00:00:00Z",      "2024-04-31T00:00:00Z",      "2024-01-01T24:00:00Z",
        "2024-01-01T23:60:00Z",      "2024-01-01T23:00:60Z",      "2024-01-01t23:00:00Z",      "2024-01-01T23:00:00z",
        "2024-01-01T23:00:00+02:00", "2024-01-01T23:00:00-11:30", "2024-01-01T23:00:00+24:00", "+024-01-01T23:00:00Z",
        "2024-1-01T23:00:00ZZ",      "２０２４-01-01T23:00:00Z",  "2024-01-01T23:00:00.5Z",    ""};
    for (const char* text : texts) {
        const QString string = QString::fromUtf8(text);
        const std::optional<QDateTime> fast = IsoDateCodec::parseDate(string);
        const std::optional<QDateTime> general = JsonFormat::parseDate(string);
        EXPECT_EQ(fast.has_value(), general.has_value()) << text;
        // Dates that both accept are also written back, so the fast writer is held to the general
        // format, including for input with an offset.
        if (fast && general) {
            EXPECT_EQ(*fast, *general) << text;
            QByteArray written;
            IsoDateCodec::appendDate(written, *fast);
            EXPECT_EQ(QString::fromUtf8(written), JsonFormat::formatDate(*general)) << text;
        }
    }
}

namespace {

// One entry with the given text in place of the pixel width's value, and an extra member.
QByteArray entryWith(const char* width, const char* extra = "")
{
    // The width goes in as raw text, so it can be malformed JSON. The extra text must bring its
    // own leading comma, and since it comes after the other members, a second title in it is the
    // later one.
    return QByteArray("[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"createdAt\":\"2024-03-03T09:05:07Z\","
                      "\"updatedAt\":\"2024-03-03T09:05:07Z\",\"title\":\"t\",\"pixelHeight\":1,\"pixelWidth\":")
           + width + extra + "}]";
}

} // namespace

// Qt reads this one as -2^63; it is out of range and its entry does not read.
TEST(CaptureIndexFile, RefusesAWholeNumberJustBelowTheSmallest64BitOne)
{
    // As a double this number rounds to exactly -2^63, so a range check made after the conversion
    // would let it through. Only the entry is skipped; the next number up, -2^63 itself, reads.
    const CaptureIndexReadResult result = CaptureIndexFile::read(entryWith("-9223372036854775809"));
    EXPECT_EQ(result.skippedEntries, 1);
    EXPECT_TRUE(result.items.isEmpty());
    EXPECT_EQ(CaptureIndexFile::read(entryWith("-9223372036854775808")).items.size(), 1);
}

// No outcome is listed: each text goes through the fast reader and through the reference, and the
// two must agree. Near the end, 1024 and 1025 nested brackets lie on either side of the depth that
// Qt's parser allows. Texts with a zero byte give their length, since they would otherwise end
// there.
TEST(CaptureIndexFile, ReadsExactlyWhatQtsJsonParserReads)
{
    // 9223372036854775808 is one above the largest 64-bit integer. 4611686018427387904.5 is 2^62
    // and a half, but a double cannot hold the half, so the value becomes whole. 1e400 is too
    // large for a double and 1e-400 too small. The UTF-8 cases are a byte that never occurs, a
    // zero in two bytes (c0 80), an encoded surrogate (ed a0 80) and a value above U+10FFFF (f4 90
    // 80 80).
    const QByteArray cases[] = {
        // Numbers: Qt's scan, integers within 64 bits, whole doubles as integers, range errors.
        entryWith("1"),
        entryWith("-0"),
        entryWith("1."),
        entryWith("1.000"),
        entryWith(".5"),
        entryWith("-.5"),
        entryWith("1e2"),
        entryWith("1E+2"),
        entryWith("1.5"),
        entryWith("01"),
        entryWith("-"),
        entryWith("+1"),
        entryWith("1e"),
        entryWith("9223372036854775807"),
        entryWith("9223372036854775808"),
        entryWith("-9223372036854775808"),
        entryWith("4611686018427387904.5"),
        entryWith("1e400"),
        entryWith("1e-400"),
        entryWith("5e-324"),
        entryWith("0e999"),
        entryWith("12345678901234567890"),
        entryWith("true"),
        entryWith("null"),
        entryWith("nul"),
        entryWith("\"1\""),
        entryWith("[1]"),
        entryWith("{}"),
        // Strings, escapes and UTF-8.
        entryWith("1", ",\"title\":\"\\u0041\\ud83d\\ude00\\x\\U\\/\""),
        entryWith("1", ",\"title\":\"\\ud800 lone\""),
        entryWith("1", ",\"title\":\"\\u12\""),
        entryWith("1", ",\"title\":\"\xff\""),
        entryWith("1", ",\"title\":\"\xc0\x80\""),
        entryWith("1", ",\"title\":\"\xed\xa0\x80\""),
        entryWith("1", ",\"title\":\"\xf4\x90\x80\x80\""),
        entryWith("1", ",\"title\":\"\\\xc3\xa9\""),
        entryWith("1", ",\"title\":\"tab\there\x01\""),
        entryWith("1", ",\"\\u0074itle\":\"escaped key\""),
        entryWith("1", ",\"title\":\"é ✓ 😀\""),
        // Members: the last of equal names wins, null is absent, unknown ones are skipped.
        entryWith("1", ",\"title\":null"),
        entryWith("1", ",\"title\":5,\"title\":\"later\""),
        entryWith("1", ",\"searchableComments\":null,\"commentPreview\":\"p\""),
        entryWith("1", ",\"other\":{\"a\":[1,{\"b\":null}],\"c\":\"\\n\"}"),
        entryWith("1", ",\"scaleFactor\":-0.0,\"isPinned\":false,\"pinCount\":3"),
        // Structure.
        "\xef\xbb\xbf[]",
        " \t\r\n[] \r\n",
        "\f[]",
        "[]x",
        "[1,]",
        "[,1]",
        "[{\"a\":1,}]",
        "[{,}]",
        "[",
        "]",
        "{}",
        "[1 2]",
        "[\"x\"",
        "[\"x\"]",
        "[null, true, false, [], {}]",
        "[{\"a\" 1}]",
        "[{\"a\":}]",
        "[tru]",
        QByteArray("[\"a\0b\"]", 7),
        QByteArray("[]\0", 3),
        QByteArray(1024, '[') + QByteArray(1024, ']'),
        QByteArray(1025, '[') + QByteArray(1025, ']'),
    };
    for (const QByteArray& text : cases) {
        const CaptureIndexReadResult fast = CaptureIndexFile::read(text);
        const CaptureIndexReadResult reference = test::readIndexThroughJsonDocument(text);
        // Shortened because the nested cases run to over 2000 bytes.
        const std::string shown = text.left(160).toStdString();
        EXPECT_EQ(fast.unreadable, reference.unreadable) << shown;
        // For unreadable text the fast reader still hands over the entries before the break, as
        // the test with cut texts shows, so items and counts are compared only when the text reads
        // as a whole.
        if (reference.unreadable)
            continue;
        EXPECT_EQ(fast.skippedEntries, reference.skippedEntries) << shown;
        EXPECT_EQ(fast.items, reference.items) << shown;
    }
}
