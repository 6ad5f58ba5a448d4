/*
 * Reads picture sizes and resolution straight from the bytes of HEIF structures, without decoding
 * an image. decodedSizesWithin() walks the box tree with boxesIn() and find(), and tests the
 * declared image sizes, the sizes inside the HEVC parameter sets and the canvases of grids and
 * overlays against the same limits; a structure it cannot read counts as a failure. Cursor and
 * BitReader carry a sticky error flag, so several fields can be read before one check. The two
 * Exif functions stand apart: one builds a small TIFF block holding a resolution, the other reads
 * it back, but expects HEIF's four-byte offset in front, which the first does not write.
 */
#include "Platform/HeifInspector.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillora::HeifInspector {

namespace {

// One box as positions in the inspected bytes. The type is a view into them, so a Box must not
// outlive the data.
struct Box {
    QByteArrayView type;
    qsizetype start = 0;
    qsizetype body = 0;
    qsizetype end = 0;
};

// Big-endian, with no bounds check of its own: the caller makes sure that at + bytes lies within
// the data. When more than 8 bytes are read, only the last 8 remain in the value, which suits
// callers that merely skip a field.
std::uint64_t readBig(QByteArrayView data, qsizetype at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | std::uint8_t(data[at + i]);
    return value;
}

// The boxes in [from, to); none when one runs past the range.
std::optional<std::vector<Box>> boxesIn(QByteArrayView data, qsizetype from, qsizetype to)
{
    std::vector<Box> found;
    qsizetype at = from;
    while (at + 8 <= to) {
        std::uint64_t size = readBig(data, at, 4);
        qsizetype header = 8;
        // 1 announces a 64-bit size after the type, 0 a box that fills the rest of the range.
        if (size == 1) {
            if (at + 16 > to)
                return std::nullopt;
            size = readBig(data, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = std::uint64_t(to - at);
        }
        // A size below the header's would stall the loop or step backwards. Comparing with the
        // remaining length avoids an addition that could overflow.
        if (size < std::uint64_t(header) || size > std::uint64_t(to - at))
            return std::nullopt;
        found.push_back(Box{data.sliced(at + 4, 4), at, at + header, at + qsizetype(size)});
        at += qsizetype(size);
    }
    return found;
}

// The first match, or null. It points into the list, which must be kept for as long as the result
// is used.
const Box* find(const std::vector<Box>& list, QByteArrayView type)
{
    for (const Box& box : list)
        if (box.type == type)
            return &box;
    return nullptr;
}

// Reads fields of a box body, failing once past its end.
class Cursor {
public:
    Cursor(QByteArrayView data, qsizetype at, qsizetype end) : m_data(data), m_at(at), m_end(end) {}
    bool ok() const { return m_ok; }
    qsizetype at() const { return m_at; }
    // After a failed read the position stays put and later reads give 0, so callers may read a run
    // of fields and ask ok() once. A width of 0 gives 0 and consumes nothing, as the optional iloc
    // fields need.
    std::uint64_t read(int bytes)
    {
        if (bytes == 0)
            return 0;
        if (!m_ok || m_end - m_at < bytes) {
            m_ok = false;
            return 0;
        }
        const std::uint64_t value = readBig(m_data, m_at, bytes);
        m_at += bytes;
        return value;
    }

private:
    QByteArrayView m_data;
    qsizetype m_at;
    qsizetype m_end;
    bool m_ok = true;
};

// Exp-Golomb and fixed-width fields of an HEVC parameter set, emulation prevention removed.
class BitReader {
public:
    explicit BitReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool ok() const { return m_ok; }
    // Takes bits from the highest of each byte downwards. Counts above 64 are fine for skipping,
    // as the older bits just fall out of the value. Past the end the reader fails for good and
    // returns 0.
    std::uint64_t bits(int count)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_bit >= std::uint64_t(m_bytes.size()) * 8) {
                m_ok = false;
                return 0;
            }
            value = (value << 1) | ((std::uint8_t(m_bytes[qsizetype(m_bit / 8)]) >> (7 - m_bit % 8)) & 1);
            ++m_bit;
        }
        return value;
    }
    // Counts the zeros before the first 1, then reads as many bits again. The bits 00101 have two
    // zeros and the suffix 01, giving 4 - 1 + 1 = 4.
    std::uint64_t expGolomb()
    {
        int zeros = 0;
        // At the end of the data bits() also returns 0, so m_ok has to be tested to leave the
        // loop. More than 32 zeros is longer than the codes this reader accepts.
        while (m_ok && bits(1) == 0)
            if (++zeros > 32) {
                m_ok = false;
                return 0;
            }
        return (std::uint64_t(1) << zeros) - 1 + bits(zeros);
    }

private:
    QByteArray m_bytes;
    std::uint64_t m_bit = 0;
    bool m_ok = true;
};

// The sides are tested first, so the product is only formed for sides already within maxSide.
// Neither limit may be negative, since the casts would turn it into a huge one.
bool within(std::uint64_t width, std::uint64_t height, std::int64_t maxPixels, std::int64_t maxSide)
{
    return width <= std::uint64_t(maxSide) && height <= std::uint64_t(maxSide)
           && width * height <= std::uint64_t(maxPixels);
}

// The picture size of an HEVC sequence parameter set (the NAL unit with its two-byte header).
std::optional<std::pair<std::uint64_t, std::uint64_t>> spsPictureSize(QByteArrayView nal)
{
    QByteArray payload;
    payload.reserve(nal.size());
    int zeros = 0;
    // Starts after the two-byte header. An encoder inserts a 3 after two zero bytes to keep start
    // codes out of the payload; 00 00 03 01 stands for 00 00 01 and has to be restored before the
    // bits can be counted.
    for (qsizetype i = 2; i < nal.size(); ++i) {
        const char c = nal[i];
        if (zeros >= 2 && c == 3) {
            zeros = 0;
            continue;
        }
        zeros = c == 0 ? zeros + 1 : 0;
        payload.append(c);
    }
    BitReader r(payload);
    r.bits(4); // video parameter set id
    // The number of temporal sub-layers less one, so 0 means that no sub-layer data follows.
    const int subLayers = int(r.bits(3));
    r.bits(1);
    r.bits(96); // general profile, tier and level
    // The presence flags of all sub-layers come before any of their data, so they are collected
    // first.
    std::vector<std::pair<bool, bool>> present;
    for (int i = 0; i < subLayers; ++i) {
        const bool profile = r.bits(1) != 0;
        const bool level = r.bits(1) != 0;
        present.emplace_back(profile, level);
    }
    // Padding fills the flags up to eight pairs. With 2 sub-layers, 4 flag bits and 2 * 6 = 12
    // padding bits make 16.
    if (subLayers > 0)
        r.bits(2 * (8 - subLayers));
    // A sub-layer has 88 bits of profile and 8 bits of level, each only if flagged. A wrong count
    // here would shift every later field, the picture size included.
    for (const auto& [profile, level] : present)
        r.bits((profile ? 88 : 0) + (level ? 8 : 0));
    r.expGolomb(); // sequence parameter set id
    // Chroma format 3 is 4:4:4, the only one followed by the extra flag.
    if (r.expGolomb() == 3)
        r.bits(1); // separate colour planes
    // The coded size in luma samples, before any cropping, which the parameter set describes only
    // later.
    const std::uint64_t width = r.expGolomb();
    const std::uint64_t height = r.expGolomb();
    if (!r.ok())
        return std::nullopt;
    return std::make_pair(width, height);
}

// Every sequence parameter set in an hvcC box body within the limits.
bool hvcCWithin(QByteArrayView data, const Box& box, std::int64_t maxPixels, std::int64_t maxSide)
{
    Cursor c(data, box.body, box.end);
    // Skips the fixed fields of the configuration record; the byte after them counts the arrays of
    // NAL units.
    c.read(22);
    const std::uint64_t arrays = c.read(1);
    for (std::uint64_t a = 0; a < arrays && c.ok(); ++a) {
        // The low six bits are the NAL unit type, and 33 is a sequence parameter set.
        const int type = int(c.read(1) & 0x3F);
        const std::uint64_t units = c.read(2);
        for (std::uint64_t u = 0; u < units && c.ok(); ++u) {
            const qsizetype length = qsizetype(c.read(2));
            const qsizetype at = c.at();
            // Checked before the slice below, which needs the whole unit to lie inside the box.
            if (!c.ok() || box.end - at < length)
                return false;
            if (type == 33) {
                const auto size = spsPictureSize(data.sliced(at, length));
                if (!size || !within(size->first, size->second, maxPixels, maxSide))
                    return false;
            }
            // Jumps over the unit by starting a fresh cursor behind it. That also resets the error
            // flag, which is harmless as ok() was tested just above.
            c = Cursor(data, at + length, box.end);
        }
    }
    return c.ok();
}

// Where an item's bytes are: method 0 counts offsets from the start of the file, method 1 from the
// body of the idat box.
struct Location {
    int method = 0;
    QList<std::pair<std::uint64_t, std::uint64_t>> extents; // offset, length
};

// Reads the whole iloc table into a map by item id; a repeated id replaces the earlier entry. A
// table that ends early gives none instead of a partial map.
std::optional<QHash<std::uint64_t, Location>> readLocations(QByteArrayView data, const Box& iloc)
{
    Cursor c(data, iloc.body, iloc.end);
    const int version = int(c.read(1));
    c.read(3);
    const std::uint64_t sizes = c.read(2);
    // Four widths in bytes, one per half byte: 0x4400 means 4-byte offsets and lengths, and no
    // base offset or index.
    const int offsetSize = int(sizes >> 12), lengthSize = int((sizes >> 8) & 15);
    const int baseSize = int((sizes >> 4) & 15), indexSize = version >= 1 ? int(sizes & 15) : 0;
    // A field wider than 8 bytes would not fit the 64-bit values used here, and the layout of
    // versions above 2 is not known to this code.
    if (offsetSize > 8 || lengthSize > 8 || baseSize > 8 || indexSize > 8 || version > 2)
        return std::nullopt;
    const int idSize = version < 2 ? 2 : 4;
    const std::uint64_t count = c.read(idSize);
    QHash<std::uint64_t, Location> locations;
    for (std::uint64_t i = 0; i < count && c.ok(); ++i) {
        const std::uint64_t id = c.read(idSize);
        Location location;
        location.method = version >= 1 ? int(c.read(2) & 15) : 0;
        c.read(2);
        const std::uint64_t base = c.read(baseSize);
        const std::uint64_t extents = c.read(2);
        for (std::uint64_t e = 0; e < extents && c.ok(); ++e) {
            c.read(indexSize);
            const std::uint64_t offset = c.read(offsetSize);
            const std::uint64_t length = c.read(lengthSize);
            // The base is added now, so later code sees complete offsets.
            location.extents.append({base + offset, length});
        }
        locations.insert(id, location);
    }
    if (!c.ok())
        return std::nullopt;
    return locations;
}

// The first bytes of an item's data (a grid or overlay description), from the file or idat.
QByteArray itemData(QByteArrayView data, const Location& location, const Box* idat, qsizetype wanted)
{
    QByteArray bytes;
    for (const auto& [offset, length] : location.extents) {
        qsizetype from = 0, end = 0;
        if (location.method == 0) {
            from = qsizetype(offset);
            end = data.size();
        } else if (location.method == 1 && idat) {
            from = idat->body + qsizetype(offset);
            end = idat->end;
        } else {
            return {};
        }
        // The unsigned offset is tested as well, because the cast above can turn a huge one
        // negative, which would slip past from > end.
        if (offset > std::uint64_t(end) || from > end)
            return {};
        const qsizetype take = qsizetype(std::min<std::uint64_t>(length, std::uint64_t(end - from)));
        bytes.append(data.sliced(from, std::min(take, wanted - bytes.size())));
        if (bytes.size() >= wanted)
            break;
    }
    return bytes;
}

} // namespace

bool decodedSizesWithin(QByteArrayView file, std::int64_t maxPixels, std::int64_t maxSide)
{
    const auto top = boxesIn(file, 0, file.size());
    const Box* meta = top ? find(*top, "meta") : nullptr;
    if (!meta)
        return false;
    // The children of meta start after its 4 bytes of version and flags.
    const auto inMeta = boxesIn(file, meta->body + 4, meta->end);
    if (!inMeta)
        return false;

    // Every property box: each image size and each bitstream's picture size.
    const Box* iprp = find(*inMeta, "iprp");
    const auto inIprp = iprp ? boxesIn(file, iprp->body, iprp->end) : std::nullopt;
    const Box* ipco = inIprp ? find(*inIprp, "ipco") : nullptr;
    const auto properties = ipco ? boxesIn(file, ipco->body, ipco->end) : std::nullopt;
    if (!properties)
        return false;
    // All properties are tested, whether or not an item refers to them.
    for (const Box& property : *properties) {
        if (property.type == "ispe") {
            Cursor c(file, property.body, property.end);
            // Version and flags, then two 32-bit sizes.
            c.read(4);
            const std::uint64_t width = c.read(4);
            const std::uint64_t height = c.read(4);
            if (!c.ok() || !within(width, height, maxPixels, maxSide))
                return false;
        } else if (property.type == "hvcC" && !hvcCWithin(file, property, maxPixels, maxSide)) {
            return false;
        }
    }

    // Grid and overlay canvases, from their item data.
    const Box* iinf = find(*inMeta, "iinf");
    const Box* iloc = find(*inMeta, "iloc");
    if (!iinf || !iloc)
        return false;
    const auto locations = readLocations(file, *iloc);
    if (!locations)
        return false;
    Cursor c(file, iinf->body, iinf->end);
    const int version = int(c.read(1));
    c.read(3);
    // The entry count, 16 bits in version 0 and 32 bits later, is skipped: the infe boxes are
    // found by walking the rest of the box.
    c.read(version == 0 ? 2 : 4);
    if (!c.ok())
        return false;
    const auto entries = boxesIn(file, c.at(), iinf->end);
    if (!entries)
        return false;
    const Box* idat = find(*inMeta, "idat");
    for (const Box& entry : *entries) {
        if (entry.type != "infe")
            continue;
        Cursor e(file, entry.body, entry.end);
        const int infeVersion = int(e.read(1));
        e.read(3);
        if (infeVersion < 2)
            continue; // no item types before version 2
        // Version 2 has 16-bit item ids, later ones 32-bit. The two bytes after the id are the
        // protection index.
        const std::uint64_t id = e.read(infeVersion == 2 ? 2 : 4);
        e.read(2);
        const std::uint64_t type = e.read(4);
        if (!e.ok())
            return false;
        // The type was read as a number, so it is compared with the four ASCII codes: 67 72 69 64
        // spells grid.
        const bool grid = type == 0x67726964; // "grid"
        const bool overlay = type == 0x696F766C; // "iovl"
        if (!grid && !overlay)
            continue;
        const auto location = locations->constFind(id);
        if (location == locations->cend())
            return false;
        // A grid with 32-bit sizes needs 1 + 1 + 2 + 4 + 4 = 12 bytes, so 32 are ample for it. The
        // cursor only views this array, which must therefore stay a named local.
        const QByteArray description = itemData(file, *location, idat, 32);
        Cursor d(description, 0, description.size());
        d.read(1);
        // The lowest flag bit selects 32-bit instead of 16-bit canvas sizes.
        const bool wide = (d.read(1) & 1) != 0;
        if (grid)
            d.read(2); // rows and columns, less one
        else
            d.read(wide ? 16 : 8); // fill colour
        const std::uint64_t width = d.read(wide ? 4 : 2);
        const std::uint64_t height = d.read(wide ? 4 : 2);
        if (!d.ok() || !within(width, height, maxPixels, maxSide))
            return false;
    }
    return true;
}

// Gives a 66-byte big-endian TIFF block with one directory of three entries, followed by the two
// resolution values.
QByteArray exifForResolution(double dotsPerInch)
{
    QByteArray tiff;
    const auto u16 = [&](unsigned value) { tiff.append(char(value >> 8)).append(char(value & 0xFF)); };
    const auto u32 = [&](std::uint32_t value) {
        u16(value >> 16);
        u16(value & 0xFFFF);
    };
    constexpr std::uint32_t kDenominator = 100;
    // The resolution is kept in hundredths: 300 becomes 30000/100 and 72.5 becomes 7250/100. The
    // lower bound of 1 keeps it above zero, which exifResolution() would reject.
    const std::uint32_t numerator =
        std::uint32_t(std::clamp(std::round(dotsPerInch * kDenominator), 1.0, double(0xFFFFFFFFu)));
    // The length is given because the mark contains a zero byte, where a plain C string would end.
    tiff.append("MM\0*", 4);
    u32(8); // the first IFD
    u16(3);
    // Header, entry count, three 12-byte entries and the link to the next directory: 8 + 2 + 36 +
    // 4 = 50. The horizontal value is at 50 and the vertical one 8 bytes later at 58. Another
    // entry would have to change both this sum and the count above.
    constexpr std::uint32_t kRationals = 8 + 2 + 3 * 12 + 4;
    for (const unsigned tag : {0x011Au, 0x011Bu}) {
        u16(tag), u16(5), u32(1); // one RATIONAL, stored after the IFD
        u32(kRationals + (tag == 0x011Au ? 0 : 8));
    }
    // A 16-bit value sits in the first half of the 4-byte value field, so zeros follow it.
    u16(0x0128), u16(3), u32(1), u16(2), u16(0); // ResolutionUnit: inch
    u32(0); // no next IFD
    for (int i = 0; i < 2; ++i)
        u32(numerator), u32(kDenominator);
    return tiff;
}

std::optional<std::pair<double, double>> exifResolution(QByteArrayView exif)
{
    // A four-byte offset to the TIFF header comes first in HEIF.
    if (exif.size() < 12)
        return std::nullopt;
    // An offset of 0 puts the TIFF header at byte 4, and an offset of 6 at byte 10. The positions
    // inside the block count from here.
    const qsizetype tiff = 4 + qsizetype(readBig(exif, 0, 4));
    if (tiff < 4 || tiff + 8 > exif.size())
        return std::nullopt;
    // II marks little-endian data; anything else is read as big-endian.
    const bool little = exif[tiff] == 'I';
    // Reads a number in the block's byte order, or none when it would leave the block. The
    // little-endian bytes 2C 01 and the big-endian 01 2C both give 300.
    const auto number = [&](qsizetype at, int bytes) -> std::optional<std::uint64_t> {
        if (at < tiff || at + bytes > exif.size())
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t(std::uint8_t(exif[at + (little ? i : bytes - 1 - i)])) << (8 * i);
        return value;
    };
    const std::optional<std::uint64_t> ifd = number(tiff + 4, 4);
    const std::optional<std::uint64_t> count = ifd ? number(tiff + qsizetype(*ifd), 2) : std::nullopt;
    if (!count)
        return std::nullopt;
    double x = 0, y = 0;
    double perInch = 1;
    for (std::uint64_t i = 0; i < *count; ++i) {
        // Entries are 12 bytes each and follow the 2-byte count: tag, type, number of values, then
        // at byte 8 the value or its position.
        const qsizetype entry = tiff + qsizetype(*ifd) + 2 + qsizetype(i) * 12;
        const std::optional<std::uint64_t> tag = number(entry, 2);
        if (!tag)
            return std::nullopt;
        if (*tag == 0x011A || *tag == 0x011B) {
            const std::optional<std::uint64_t> at = number(entry + 8, 4);
            const std::optional<std::uint64_t> numerator = at ? number(tiff + qsizetype(*at), 4) : std::nullopt;
            const std::optional<std::uint64_t> denominator = at ? number(tiff + qsizetype(*at) + 4, 4) : std::nullopt;
            // An unusable fraction leaves its axis at 0, so the final check gives none unless a
            // later entry supplies it.
            if (!numerator || !denominator || *denominator == 0)
                continue;
            (*tag == 0x011A ? x : y) = double(*numerator) / double(*denominator);
        } else if (*tag == 0x0128) {
            // Unit 3 is the centimetre. The factor is applied after the loop, so the unit may come
            // before or after the resolutions: 118.11 per centimetre becomes about 300 per inch.
            const std::optional<std::uint64_t> unit = number(entry + 8, 2);
            if (unit && *unit == 3)
                perInch = 2.54;
        }
    }
    // Both axes are required; one is not substituted for the other.
    if (x <= 0 || y <= 0)
        return std::nullopt;
    return std::make_pair(x * perInch, y * perInch);
}

} // namespace quillora::HeifInspector
