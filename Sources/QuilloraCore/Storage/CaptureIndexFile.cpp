/*
 * Writes the capture list as indented JSON in one pass, and leaves reading to CaptureIndexParser.
 * write() adds up the most bytes each entry could need, allocates once, and lets a Writer run a
 * bare cursor through that buffer before the unused end is cut off. No write checks for room, so
 * worstCaseBytes() must stay at or above what writeEntry() can produce. Any change to the entry's
 * text has to keep both in step.
 */
#include "Storage/CaptureIndexFile.h"

#include "Storage/CaptureIndexParser.h"
#include "Storage/IsoDateCodec.h"
#include "Support/JsonFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quillora::CaptureIndexFile {

CaptureIndexReadResult read(const QByteArray& data)
{
    return CaptureIndexParser::parse(data);
}

namespace {

// Escapes in strings use lower-case digits and UUIDs upper-case ones, so the two tables cannot be
// merged without changing the file's text.
constexpr char hexDigits[] = "0123456789abcdef";
constexpr char upperHexDigits[] = "0123456789ABCDEF";

// Writes into a buffer sized beforehand for the worst case, so that no write checks for room.
class Writer {
public:
    explicit Writer(char* cursor) : m_cursor(cursor) {}

    char* cursor() const { return m_cursor; }

    void raw(const char* text, std::size_t size)
    {
        std::memcpy(m_cursor, text, size);
        m_cursor += size;
    }
    template <std::size_t N>
    void literal(const char (&text)[N])
    {
        // The array length includes the closing zero, which must not reach the file.
        raw(text, N - 1);
    }
    void byte(char c) { *m_cursor++ = c; }

    // Twenty characters hold the longest value, -9223372036854775808, and to_chars adds no closing
    // zero.
    void integer(std::int64_t value) { m_cursor = std::to_chars(m_cursor, m_cursor + 20, value).ptr; }

    // QJsonValue keeps a whole double up to 2^53 in magnitude as an integer, and writes it so;
    // other numbers as Qt's shortest form.
    void number(double value)
    {
        // Up to this limit the cast to a 64-bit integer is exact. A scale of 2.0 is written as 2,
        // and 1.5 as 1.5. The value must be finite, which write() has tested beforehand.
        constexpr double exactLimit = 9007199254740992.0;
        if (value == std::floor(value) && std::fabs(value) <= exactLimit) {
            integer(std::int64_t(value));
            return;
        }
        const QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        raw(text.constData(), std::size_t(text.size()));
    }

    // An entry member's name, indented, with the entry's opening before the first member and a
    // comma before any other.
    template <std::size_t N>
    void memberName(const char (&name)[N], bool first = false)
    {
        // The opening brace belongs to the first name, so each entry must start with exactly one
        // member marked first.
        if (first)
            literal("    {\n        \"");
        else
            literal(",\n        \"");
        raw(name, N - 1);
        literal("\": ");
    }

    void quotedUuid(const QUuid& id)
    {
        byte('"');
        // These are the 16 bytes in the order they are printed, so dashes before bytes 4, 6, 8 and
        // 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
        const QByteArray bytes = id.toRfc4122();
        for (int i = 0; i < 16; ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10)
                byte('-');
            const auto b = static_cast<unsigned char>(bytes[i]);
            byte(upperHexDigits[b >> 4]);
            byte(upperHexDigits[b & 0xF]);
        }
        byte('"');
    }

    void quotedDate(const QDateTime& date, QByteArray& scratch)
    {
        byte('"');
        // appendDate adds to the end, so the previous date has to go first.
        scratch.clear();
        IsoDateCodec::appendDate(scratch, date);
        raw(scratch.constData(), std::size_t(scratch.size()));
        byte('"');
    }

    // Qt's JSON string form: short escapes for the usual controls, \u00xx for the other controls,
    // \uxxxx for unpaired surrogates, UTF-8 for everything else; plus the escaped "/".
    void string(const QString& text)
    {
        byte('"');
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t unit = units[i];
            if (unit >= 0x20 && unit < 0x80) {
                if (unit == u'"' || unit == u'\\' || unit == u'/')
                    byte('\\');
                byte(char(unit));
            } else if (unit < 0x20) {
                switch (unit) {
                case u'\b': literal("\\b"); break;
                case u'\t': literal("\\t"); break;
                case u'\n': literal("\\n"); break;
                case u'\f': literal("\\f"); break;
                case u'\r': literal("\\r"); break;
                default: escapedUnit(unit); break;
                }
            } else if (unit < 0x800) {
                // Two bytes, with the upper five bits in the first and the lower six in the
                // second: U+00E9 becomes C3 A9.
                byte(char(0xC0 | (unit >> 6)));
                byte(char(0x80 | (unit & 0x3F)));
            } else if (unit >= 0xD800 && unit < 0xE000) {
                // Only a high surrogate directly followed by a low one is a pair. A low one on its
                // own, or a high one at the end of the text, is escaped instead, as UTF-8 has no
                // form for it.
                const bool pair = unit < 0xDC00 && i + 1 < size && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
                if (!pair) {
                    escapedUnit(unit);
                    continue;
                }
                // The increment consumes the low surrogate, so the loop does not meet it again.
                // D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
                const char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
                byte(char(0xF0 | (code >> 18)));
                byte(char(0x80 | ((code >> 12) & 0x3F)));
                byte(char(0x80 | ((code >> 6) & 0x3F)));
                byte(char(0x80 | (code & 0x3F)));
            } else {
                byte(char(0xE0 | (unit >> 12)));
                byte(char(0x80 | ((unit >> 6) & 0x3F)));
                byte(char(0x80 | (unit & 0x3F)));
            }
        }
        byte('"');
    }

private:
    void escapedUnit(char16_t unit)
    {
        const char escaped[6] = {'\\',
                                 'u',
                                 hexDigits[(unit >> 12) & 0xF],
                                 hexDigits[(unit >> 8) & 0xF],
                                 hexDigits[(unit >> 4) & 0xF],
                                 hexDigits[unit & 0xF]};
        raw(escaped, 6);
    }

    char* m_cursor;
};

// The most bytes one entry can take: the fixed text, numbers and dates, and six bytes per UTF-16
// unit of its texts (an escape; a surrogate pair takes four for two units).
std::size_t worstCaseBytes(const CaptureItem& item)
{
    // Every text that writeEntry() passes to string() must be counted here. The 1024 bytes cover
    // the rest of the entry, including the separator that write() puts after it.
    const std::size_t textUnits =
        std::size_t(item.title.size() + item.commentPreview.size() + item.searchableComments.size());
    return 1024 + 6 * textUnits;
}

// The members go out in alphabetical order, so a new one belongs in its sorted place, not at the
// end.
void writeEntry(Writer& out, const CaptureItem& item, QByteArray& scratch)
{
    out.memberName("annotationCount", true);
    out.integer(item.annotationCount);
    out.memberName("commentCount");
    out.integer(item.commentCount);
    out.memberName("commentPreview");
    out.string(item.commentPreview);
    out.memberName("createdAt");
    out.quotedDate(item.createdAt, scratch);
    out.memberName("id");
    out.quotedUuid(item.id);
    out.memberName("isPinned");
    if (item.isPinned)
        out.literal("true");
    else
        out.literal("false");
    out.memberName("pinCount");
    out.integer(item.pinCount);
    out.memberName("pixelHeight");
    out.integer(item.pixelHeight);
    out.memberName("pixelWidth");
    out.integer(item.pixelWidth);
    out.memberName("scaleFactor");
    out.number(item.scaleFactor);
    out.memberName("searchableComments");
    out.string(item.searchableComments);
    out.memberName("title");
    out.string(item.title);
    out.memberName("updatedAt");
    out.quotedDate(item.updatedAt, scratch);
    out.literal("\n    }");
}

} // namespace

Expected<QByteArray> write(const QList<CaptureItem>& items)
{
    // Room for the brackets and the first line break, which take three bytes.
    std::size_t capacity = 4;
    for (const CaptureItem& item : items) {
        // JSON has no form for infinity or NaN. The test comes before anything is allocated or
        // written, and one such entry fails the whole list.
        if (!std::isfinite(item.scaleFactor))
            return JsonFormat::pretty(item.toJson()).error();
        capacity += worstCaseBytes(item);
    }
    QByteArray bytes(qsizetype(capacity), Qt::Uninitialized);
    // The writer holds a plain pointer into bytes, so the array must not be resized or shared
    // until the last write is done.
    Writer out(bytes.data());
    QByteArray scratch;
    scratch.reserve(64);
    out.literal("[\n");
    for (qsizetype i = 0; i < items.size(); ++i) {
        writeEntry(out, items.at(i), scratch);
        // The last entry is followed by a line break alone, as JSON allows no trailing comma. An
        // empty list skips the loop and gives just the two brackets with a line break between
        // them.
        if (i + 1 < items.size())
            out.literal(",\n");
        else
            out.byte('\n');
    }
    out.byte(']');
    // The cursor's distance from the start is the length actually written; the rest of the
    // worst-case room was never filled and must not reach the caller.
    bytes.truncate(out.cursor() - bytes.constData());
    return bytes;
}

} // namespace quillora::CaptureIndexFile
