#include "Storage/CaptureIndexParser.h"

#include "Storage/IsoDateCodec.h"
#include "Storage/UuidText.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quillora::CaptureIndexParser {

namespace {

// Qt's parser refuses documents nested deeper than this.
constexpr int nestingLimit = 1024;

// One member value as the entry reader sees it.
struct Scalar {
    enum class Type { absent, null, boolean, integer, number, string, container };
    Type type = Type::absent;
    bool boolean = false;
    qint64 integer = 0;
    double number = 0;
    // A string's raw UTF-8 bytes when it had no escapes, else its decoded text.
    QByteArrayView raw;
    QString decoded;
    bool hasEscapes = false;
    bool isAscii = false;

    QString text() const { return hasEscapes ? decoded : QString::fromUtf8(raw.data(), raw.size()); }
};

enum Member {
    annotationCount,
    commentCount,
    commentPreview,
    createdAt,
    id,
    isPinned,
    pinCount,
    pixelHeight,
    pixelWidth,
    scaleFactor,
    searchableComments,
    title,
    updatedAt,
    memberCount,
};

constexpr QByteArrayView memberNames[memberCount] = {
    "annotationCount", "commentCount", "commentPreview", "createdAt",          "id",    "isPinned",  "pinCount",
    "pixelHeight",     "pixelWidth",   "scaleFactor",    "searchableComments", "title", "updatedAt",
};

int memberIndex(QByteArrayView name)
{
    for (int i = 0; i < memberCount; ++i)
        if (name.size() == memberNames[i].size() && std::memcmp(name.data(), memberNames[i].data(), name.size()) == 0)
            return i;
    return -1;
}

// One strict UTF-8 sequence as Qt's decoder takes it (no overlong forms, no surrogates, nothing
// above U+10FFFF); advances and gives the code point, with ok false for anything else.
char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end, bool& ok)
{
    const unsigned char b = *p++;
    ok = true;
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        code = b & 0x1F;
        minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        code = b & 0x0F;
        minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        code = b & 0x07;
        minimum = 0x10000;
    } else {
        ok = false;
        return 0;
    }
    if (end - p < extra) {
        ok = false;
        return 0;
    }
    for (int i = 0; i < extra; ++i) {
        const unsigned char c = *p++;
        if ((c & 0xC0) != 0x80) {
            ok = false;
            return 0;
        }
        code = (code << 6) | (c & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        ok = false;
    return code;
}

// Parses an ASCII string from its bytes, anything else from its text.
template <typename Parse>
auto asciiOrText(const Scalar& value, Parse parse)
{
    if (!value.hasEscapes && value.isAscii)
        return parse(value.raw);
    return parse(QStringView(value.text()));
}

// Eight bytes without a quote, a backslash or a byte of 0x80 and above.
bool isPlainAscii8(const unsigned char* p)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const auto hasByte = [&](unsigned char b) {
        const std::uint64_t x = word ^ (ones * b);
        return ((x - ones) & ~x & highs) != 0;
    };
    return (word & highs) == 0 && !hasByte('"') && !hasByte('\\');
}

class Parser {
public:
    explicit Parser(const QByteArray& data)
        : m_p(reinterpret_cast<const unsigned char*>(data.constData()))
        , m_end(m_p + data.size())
    {
    }

    CaptureIndexReadResult run()
    {
        CaptureIndexReadResult result;
        // A byte order mark is skipped, as Qt does, when more follows it.
        if (m_end - m_p > 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF)
            m_p += 3;
        // Text that stops being JSON (a cut-off write, a damaged block) keeps every entry read
        // whole before that point: only what follows it is lost.
        const char first = nextToken();
        if (first != '[' || !parseTopArray(result) || (eatSpace(), m_p < m_end))
            result.unreadable = true;
        return result;
    }

private:
    bool eatSpace()
    {
        // The index is indented by spaces: skip them eight at a time first.
        constexpr std::uint64_t spaces = 0x2020202020202020ull;
        std::uint64_t word = 0;
        while (m_end - m_p >= 8 && (std::memcpy(&word, m_p, 8), word == spaces))
            m_p += 8;
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
        return m_p < m_end;
    }

    // The next structural character, consumed; 0 for anything else (also consumed) or the end.
    char nextToken()
    {
        if (!eatSpace())
            return 0;
        const char token = char(*m_p++);
        switch (token) {
        case '[':
        case '{':
        case ':':
        case ',':
        case ']':
        case '}':
        case '"': return token;
        default: return 0;
        }
    }

    bool enter() { return ++m_depth <= nestingLimit; }
    void leave() { --m_depth; }

    // The members of an object whose '{' is consumed, up to and with its '}'. readMember gets
    // each name and reads the value at the cursor.
    template <typename ReadMember>
    bool parseMembers(ReadMember readMember)
    {
        if (!enter())
            return false;
        char token = nextToken();
        while (token == '"') {
            Scalar key;
            if (!parseString(key))
                return false;
            if (nextToken() != ':' || !eatSpace())
                return false;
            if (!readMember(key))
                return false;
            token = nextToken();
            if (token != ',')
                break;
            token = nextToken();
            if (token == '}')
                return false;
        }
        if (token != '}')
            return false;
        leave();
        return true;
    }

    // The elements of an array whose '[' is consumed, up to and with its ']'. readElement reads
    // the value at the cursor (which is not past the end).
    template <typename ReadElement>
    bool parseElements(ReadElement readElement)
    {
        if (!enter() || !eatSpace())
            return false;
        if (*m_p == ']') {
            ++m_p;
            leave();
            return true;
        }
        while (true) {
            if (!eatSpace())
                return false;
            if (!readElement())
                return false;
            const char token = nextToken();
            if (token == ']')
                break;
            if (token != ',')
                return false;
        }
        leave();
        return true;
    }

    bool parseTopArray(CaptureIndexReadResult& result)
    {
        return parseElements([&] {
            if (*m_p == '{') {
                ++m_p;
                std::optional<CaptureItem> item;
                if (!parseEntry(item))
                    return false;
                if (item)
                    result.items.append(std::move(*item));
                else
                    ++result.skippedEntries;
            } else {
                if (!parseValue(nullptr))
                    return false;
                ++result.skippedEntries;
            }
            return true;
        });
    }

    // An object in the top array: its members are read like any object's, and the known ones
    // are kept to build the entry afterwards (the last of equal names wins, as in Qt).
    bool parseEntry(std::optional<CaptureItem>& item)
    {
        Scalar members[memberCount];
        const bool ok = parseMembers([&](const Scalar& key) {
            const int index = key.hasEscapes ? memberIndex(QByteArrayView(key.decoded.toUtf8())) : memberIndex(key.raw);
            Scalar ignored;
            Scalar& slot = index >= 0 ? members[index] : ignored;
            slot = Scalar();
            return parseValue(&slot);
        });
        if (!ok)
            return false;
        item = buildEntry(members);
        return true;
    }

    bool parseGenericObject()
    {
        return parseMembers([&](const Scalar&) { return parseValue(nullptr); });
    }

    bool parseGenericArray()
    {
        return parseElements([&] { return parseValue(nullptr); });
    }

    // Any value at the cursor (which is not past the end); its content goes to out when given.
    bool parseValue(Scalar* out)
    {
        Scalar scratch;
        Scalar& value = out ? *out : scratch;
        const unsigned char c = *m_p++;
        switch (c) {
        case 'n':
            // Qt wants the three letters and at least one byte after them.
            if (m_end - m_p < 4 || std::memcmp(m_p, "ull", 3) != 0)
                return false;
            m_p += 3;
            value.type = Scalar::Type::null;
            return true;
        case 't':
            if (m_end - m_p < 4 || std::memcmp(m_p, "rue", 3) != 0)
                return false;
            m_p += 3;
            value.type = Scalar::Type::boolean;
            value.boolean = true;
            return true;
        case 'f':
            if (m_end - m_p < 5 || std::memcmp(m_p, "alse", 4) != 0)
                return false;
            m_p += 4;
            value.type = Scalar::Type::boolean;
            value.boolean = false;
            return true;
        case '"': return parseString(value);
        case '[': value.type = Scalar::Type::container; return parseGenericArray();
        case '{': value.type = Scalar::Type::container; return parseGenericObject();
        case ',':
        case ']':
        case '}': return false;
        default: --m_p; return parseNumber(value);
        }
    }

    // Qt's number rules: its scan of the text, then an exact 64-bit integer when the text is one
    // (fraction digits all zeros count), else a double that must be finite and must not lose a
    // non-zero value to underflow; a whole double within 64 bits is kept as an integer.
    bool parseNumber(Scalar& value)
    {
        const unsigned char* start = m_p;
        bool isInt = true;
        bool simple = true;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        if (m_p < m_end && *m_p == '0') {
            ++m_p;
        } else {
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p < m_end && *m_p == '.') {
            simple = false;
            ++m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
                isInt = isInt && *m_p == '0';
                ++m_p;
            }
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            simple = false;
            isInt = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '-' || *m_p == '+'))
                ++m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p >= m_end)
            return false;
        const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(start), m_p - start);
        if (isInt && simple && parseSimpleInteger(text, value.integer)) {
            value.type = Scalar::Type::integer;
            return true;
        }
        bool ok = false;
        if (isInt) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok) {
                value.type = Scalar::Type::integer;
                value.integer = n;
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            return false;
        constexpr double limit = 9223372036854775808.0;
        // Digits alone that did not fit above are out of range, also when their double rounds to
        // -2^63 (which Qt's parser then takes as that integer).
        const bool digitsOnly = std::all_of(text.begin() + (text.startsWith('-') ? 1 : 0), text.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
        if (!digitsOnly && d == std::floor(d) && d >= -limit && d < limit) {
            value.type = Scalar::Type::integer;
            value.integer = qint64(d);
        } else {
            value.type = Scalar::Type::number;
            value.number = d;
        }
        return true;
    }

    // "-?[0-9]+" within 64 bits, the common case, without QByteArray's conversion.
    static bool parseSimpleInteger(QByteArrayView text, qint64& out)
    {
        qsizetype i = 0;
        const bool negative = !text.isEmpty() && text[0] == '-';
        if (negative)
            ++i;
        if (i == text.size() || text.size() - i > 18)
            return false;
        qint64 value = 0;
        for (; i < text.size(); ++i)
            value = value * 10 + (text[i] - '0');
        out = negative ? -value : value;
        return true;
    }

    // A string after its opening quote. Without escapes it is kept as its UTF-8 bytes; with
    // escapes it is decoded like Qt does: \uXXXX units taken as they are (also lone surrogates),
    // an unknown escaped byte taken as the character of that code.
    bool parseString(Scalar& value)
    {
        value.type = Scalar::Type::string;
        const unsigned char* start = m_p;
        bool ascii = true;
        while (m_p < m_end) {
            const unsigned char c = *m_p;
            if (c == '"')
                break;
            if (c == '\\')
                return parseEscapedString(start, value);
            if (c < 0x80) {
                ++m_p;
                // Runs of plain ASCII, the usual content, eight bytes at a time.
                while (m_end - m_p >= 8 && isPlainAscii8(m_p))
                    m_p += 8;
                continue;
            }
            ascii = false;
            bool ok = false;
            decodeUtf8(m_p, m_end, ok);
            if (!ok)
                return false;
        }
        if (m_p >= m_end)
            return false;
        value.raw = QByteArrayView(reinterpret_cast<const char*>(start), m_p - start);
        value.isAscii = ascii;
        ++m_p;
        // Qt wants something after the closing quote.
        return m_p < m_end;
    }

    bool parseEscapedString(const unsigned char* start, Scalar& value)
    {
        m_p = start;
        QString text;
        text.reserve(64);
        while (m_p < m_end && *m_p != '"') {
            char32_t code = 0;
            if (*m_p == '\\') {
                ++m_p;
                if (m_p >= m_end)
                    return false;
                const unsigned char escaped = *m_p++;
                switch (escaped) {
                case '"': code = '"'; break;
                case '\\': code = '\\'; break;
                case '/': code = '/'; break;
                case 'b': code = 0x8; break;
                case 'f': code = 0xC; break;
                case 'n': code = 0xA; break;
                case 'r': code = 0xD; break;
                case 't': code = 0x9; break;
                case 'u':
                    if (m_end - m_p < 4)
                        return false;
                    for (int i = 0; i < 4; ++i) {
                        const unsigned char h = *m_p++;
                        code <<= 4;
                        if (h >= '0' && h <= '9')
                            code |= char32_t(h - '0');
                        else if (h >= 'a' && h <= 'f')
                            code |= char32_t(h - 'a' + 10);
                        else if (h >= 'A' && h <= 'F')
                            code |= char32_t(h - 'A' + 10);
                        else
                            return false;
                    }
                    break;
                default: code = escaped; break;
                }
            } else {
                bool ok = false;
                code = decodeUtf8(m_p, m_end, ok);
                if (!ok)
                    return false;
            }
            if (code > 0xFFFF) {
                text.append(QChar::highSurrogate(code));
                text.append(QChar::lowSurrogate(code));
            } else {
                text.append(QChar(char16_t(code)));
            }
        }
        if (m_p >= m_end)
            return false;
        ++m_p;
        if (m_p >= m_end)
            return false;
        value.hasEscapes = true;
        value.decoded = std::move(text);
        return true;
    }

    // CaptureItem::fromJson's rules on the members read.
    static std::optional<CaptureItem> buildEntry(Scalar (&members)[memberCount])
    {
        const auto present = [&](Member m) {
            return members[m].type != Scalar::Type::absent && members[m].type != Scalar::Type::null;
        };
        const auto isString = [&](Member m) { return members[m].type == Scalar::Type::string; };
        const auto isInteger = [&](Member m) { return members[m].type == Scalar::Type::integer; };
        for (Member m : {id, createdAt, updatedAt, title})
            if (!isString(m))
                return std::nullopt;
        for (Member m : {pixelWidth, pixelHeight})
            if (!isInteger(m))
                return std::nullopt;
        for (Member m : {annotationCount, pinCount, commentCount})
            if (present(m) && !isInteger(m))
                return std::nullopt;
        for (Member m : {commentPreview, searchableComments})
            if (present(m) && !isString(m))
                return std::nullopt;
        if (present(isPinned) && members[isPinned].type != Scalar::Type::boolean)
            return std::nullopt;
        const Scalar& scale = members[scaleFactor];
        if (present(scaleFactor) && scale.type != Scalar::Type::integer && scale.type != Scalar::Type::number)
            return std::nullopt;

        const std::optional<QUuid> uuid = asciiOrText(members[id], [](auto text) { return UuidText::parse(text); });
        if (!uuid)
            return std::nullopt;
        const std::optional<QDateTime> created =
            asciiOrText(members[createdAt], [](auto text) { return IsoDateCodec::parseDate(text); });
        if (!created)
            return std::nullopt;
        const std::optional<QDateTime> updated =
            asciiOrText(members[updatedAt], [](auto text) { return IsoDateCodec::parseDate(text); });
        if (!updated)
            return std::nullopt;

        const auto count = [&](Member m) { return present(m) ? members[m].integer : 0; };
        QString preview = present(commentPreview) ? members[commentPreview].text() : QString();
        QString searchable = present(searchableComments) ? members[searchableComments].text() : preview;
        const double scaleValue = !present(scaleFactor)                 ? 2.0
                                  : scale.type == Scalar::Type::integer ? double(scale.integer)
                                                                        : scale.number;
        CaptureItem item(*uuid, *created, *updated, members[title].text(), members[pixelWidth].integer,
                         members[pixelHeight].integer, scaleValue, present(isPinned) && members[isPinned].boolean,
                         count(annotationCount), count(pinCount), count(commentCount), std::move(preview), QString());
        item.searchableComments = std::move(searchable);
        return item;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    int m_depth = 0;
};

} // namespace

CaptureIndexReadResult parse(const QByteArray& data)
{
    return Parser(data).run();
}

} // namespace quillora::CaptureIndexParser
