/*
 * Merges separately encoded HEIC tiles into one file without touching their coded pixels.
 * assemble() checks the geometry, has parseTile() pull the decoder configuration, colour box and
 * coded data out of each tile file, and numbers the shared properties. It then runs its writeMeta
 * step twice, first into a scratch Writer to learn the size of the index and then into the real
 * one with the resulting data offsets. The media data must follow in exactly the order in which
 * the index counted it: grid description, tiles, Exif. One tile that cannot be parsed makes the
 * whole result none.
 */
#include "Platform/HeifGridWriter.h"

#include <cstdint>
#include <vector>

namespace quillora::HeifGridWriter {

namespace {

// A box found in a byte range: where its body starts and ends, and the whole box.
struct Box {
    QByteArray type;
    qsizetype start = 0; // first byte of the header
    qsizetype body = 0; // first byte after the header
    // First byte after the box, so end - start is its full size, header included.
    qsizetype end = 0;
};

// Reads a big-endian number: bytes 00 00 01 2C give 300. Zero bytes give 0, which parseTile()
// relies on for iloc fields declared with width 0. There is no range check here, so callers
// compare against the end of the box first.
std::uint64_t readUnsigned(const QByteArray& data, qsizetype at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | std::uint8_t(data[at + i]);
    return value;
}

// The child boxes in [from, to); none when a size runs past the range.
std::optional<std::vector<Box>> boxes(const QByteArray& data, qsizetype from, qsizetype to)
{
    std::vector<Box> found;
    qsizetype at = from;
    // Fewer than 8 leftover bytes cannot hold a header and are ignored. An empty or reversed range
    // gives an empty list, not a failure.
    while (at + 8 <= to) {
        std::uint64_t size = readUnsigned(data, at, 4);
        qsizetype header = 8;
        // A size of 1 means that the real size is a 64-bit number after the type, making the
        // header 16 bytes; a size of 0 means that the box runs to the end of the range.
        if (size == 1) {
            if (at + 16 > to)
                return std::nullopt;
            size = readUnsigned(data, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = std::uint64_t(to - at);
        }
        // The size is compared with what remains instead of being added to the position, so a huge
        // 64-bit value cannot overflow. Demanding at least the header's length also guarantees
        // that the loop moves forward.
        if (size < std::uint64_t(header) || size > std::uint64_t(to - at))
            return std::nullopt;
        found.push_back(Box{data.mid(at + 4, 4), at, at + header, at + qsizetype(size)});
        at += qsizetype(size);
    }
    return found;
}

// Gives the first box of that type, or null. The pointer leads into the list, so the list has to
// stay alive and unchanged while the result is in use; this is why parseTile() keeps each list in
// a local.
const Box* child(const std::vector<Box>& list, const char* type)
{
    for (const Box& box : list)
        if (box.type == type)
            return &box;
    return nullptr;
}

// What a grid needs from one tile file: its decoder configuration, its colour box and its data.
struct Tile {
    QByteArray hvcC; // whole box
    QByteArray colr; // whole box, may be empty
    QByteArray data; // the coded image
};

// Descends from meta to iprp and ipco for the properties, and from meta to pitm and iloc for the
// data of the primary item. The first hvcC and the first colr are taken without consulting the
// property associations, which fits files that hold a single image.
std::optional<Tile> parseTile(const QByteArray& file)
{
    const auto top = boxes(file, 0, file.size());
    const Box* meta = top ? child(*top, "meta") : nullptr;
    if (!meta)
        return std::nullopt;
    // meta is a full box: 4 bytes of version and flags come before its children.
    const auto inMeta = boxes(file, meta->body + 4, meta->end);
    if (!inMeta)
        return std::nullopt;
    const Box* pitm = child(*inMeta, "pitm");
    const Box* iloc = child(*inMeta, "iloc");
    const Box* iprp = child(*inMeta, "iprp");
    if (!pitm || !iloc || !iprp || pitm->end - pitm->body < 6)
        return std::nullopt;
    // Version 0 of pitm stores a 16-bit item id and later versions a 32-bit one, after the 4 bytes
    // of version and flags. The body is therefore at least 6 or 8 bytes long.
    const int pitmIdSize = std::uint8_t(file[pitm->body]) == 0 ? 2 : 4;
    if (pitm->end - pitm->body < 4 + pitmIdSize)
        return std::nullopt;
    const std::uint64_t primary = readUnsigned(file, pitm->body + 4, pitmIdSize);

    Tile tile;
    const auto inIprp = boxes(file, iprp->body, iprp->end);
    const Box* ipco = inIprp ? child(*inIprp, "ipco") : nullptr;
    const auto properties = ipco ? boxes(file, ipco->body, ipco->end) : std::nullopt;
    if (!properties)
        return std::nullopt;
    for (const Box& property : *properties) {
        if (property.type == "hvcC" && tile.hvcC.isEmpty())
            tile.hvcC = file.mid(property.start, property.end - property.start);
        else if (property.type == "colr" && tile.colr.isEmpty())
            tile.colr = file.mid(property.start, property.end - property.start);
    }
    // Without a decoder configuration the tile could not be decoded from the joined file. A
    // missing colour box is accepted.
    if (tile.hvcC.isEmpty())
        return std::nullopt;

    // iloc, any version: find the primary item's extents (stored in the file itself).
    qsizetype at = iloc->body;
    if (iloc->end - at < 10)
        return std::nullopt;
    const int version = std::uint8_t(file[at]);
    at += 4;
    // Each half byte is a field width in bytes: 0x44 means 4-byte offsets and 4-byte lengths. The
    // index width exists only from version 1 on; in version 0 those bits are reserved.
    const int offsetSize = std::uint8_t(file[at]) >> 4, lengthSize = std::uint8_t(file[at]) & 15;
    const int baseOffsetSize = std::uint8_t(file[at + 1]) >> 4;
    const int indexSize = version >= 1 ? std::uint8_t(file[at + 1]) & 15 : 0;
    at += 2;
    const int idSize = version < 2 ? 2 : 4;
    const std::uint64_t items = readUnsigned(file, at, version < 2 ? 2 : 4);
    at += version < 2 ? 2 : 4;
    for (std::uint64_t item = 0; item < items; ++item) {
        // Size of the part of an entry that is present even without extents: id, construction
        // method from version 1 on, data reference index, base offset and extent count. With
        // version 0 and no base offset that is 2 + 0 + 2 + 0 + 2 = 6 bytes.
        const qsizetype fixed = idSize + (version >= 1 ? 2 : 0) + 2 + baseOffsetSize + 2;
        if (at + fixed > iloc->end)
            return std::nullopt;
        const std::uint64_t id = readUnsigned(file, at, idSize);
        at += idSize;
        const int method = version >= 1 ? int(readUnsigned(file, at, 2) & 15) : 0;
        at += version >= 1 ? 2 : 0;
        at += 2; // data reference index
        const std::uint64_t base = readUnsigned(file, at, baseOffsetSize);
        at += baseOffsetSize;
        const std::uint64_t extents = readUnsigned(file, at, 2);
        at += 2;
        for (std::uint64_t e = 0; e < extents; ++e) {
            if (at + indexSize + offsetSize + lengthSize > iloc->end)
                return std::nullopt;
            at += indexSize;
            const std::uint64_t offset = readUnsigned(file, at, offsetSize);
            at += offsetSize;
            const std::uint64_t length = readUnsigned(file, at, lengthSize);
            at += lengthSize;
            // Extents of other items are still read, because entries vary in length and the next
            // one can only be found by walking through this one.
            if (id != primary)
                continue;
            const std::uint64_t start = base + offset;
            // Method 0 means that offsets count from the start of the file; data stored by another
            // method is not supported and gives none.
            if (method != 0 || length == 0 || start + length > std::uint64_t(file.size()))
                return std::nullopt;
            // An item may be split over several extents, which are joined in the order listed.
            tile.data.append(file.constData() + start, qsizetype(length));
        }
    }
    if (tile.data.isEmpty())
        return std::nullopt;
    return tile;
}

// Builds nested boxes in memory with big-endian numbers. Every begin() needs a matching end(),
// innermost box first, since m_open is a stack of the boxes still waiting for their size.
class Writer {
public:
    void u8(unsigned value) { m_bytes.append(char(value & 0xFF)); }
    void u16(unsigned value) { u8(value >> 8), u8(value); }
    void u32(std::uint32_t value) { u16(value >> 16), u16(value & 0xFFFF); }
    void bytes(const QByteArray& value) { m_bytes.append(value); }
    void type(const char* fourCC) { m_bytes.append(fourCC, 4); }

    // Starts a box (a full box when version is given); end() fills in its size.
    void begin(const char* fourCC, int version = -1, std::uint32_t flags = 0)
    {
        // Remembers where the box starts and leaves 4 zero bytes there for end() to overwrite.
        m_open.push_back(m_bytes.size());
        u32(0);
        type(fourCC);
        if (version >= 0)
            u32((std::uint32_t(version) << 24) | flags);
    }
    void end()
    {
        const qsizetype start = m_open.back();
        m_open.pop_back();
        // The size counts from the size field itself to the current end. The ftyp box below has an
        // 8-byte header and 16 bytes of body, so 24 is stored. It is a 32-bit field, which
        // assemble() respects by limiting the total.
        const std::uint32_t size = std::uint32_t(m_bytes.size() - start);
        for (int i = 0; i < 4; ++i)
            m_bytes[start + i] = char((size >> (24 - 8 * i)) & 0xFF);
    }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray& result() { return m_bytes; }

private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_open;
};

} // namespace

std::optional<QByteArray> assemble(const QList<QByteArray>& tileFiles, int columns, int rows, int tileWidth,
                                   int tileHeight, int outputWidth, int outputHeight, const QByteArray& exif)
{
    // Rows and columns are stored less one in a single byte, hence at most 256, and the output
    // size in 16 bits. The tiles must cover the output: 4 columns of 512 make 2048, enough for a
    // width of 2000 but not for 2050.
    if (columns < 1 || rows < 1 || columns > 256 || rows > 256 || tileFiles.size() != qsizetype(columns) * rows
        || outputWidth < 1 || outputHeight < 1 || outputWidth > 0xFFFF || outputHeight > 0xFFFF
        || qint64(tileWidth) * columns < outputWidth || qint64(tileHeight) * rows < outputHeight)
        return std::nullopt;
    std::vector<Tile> tiles;
    for (const QByteArray& file : tileFiles) {
        std::optional<Tile> tile = parseTile(file);
        if (!tile)
            return std::nullopt;
        tiles.push_back(std::move(*tile));
    }

    // Properties, numbered from 1: one decoder configuration per distinct one, the tile size,
    // the output size and the colour box.
    QList<QByteArray> configurations;
    std::vector<int> configurationOf;
    for (const Tile& tile : tiles) {
        // Tiles with byte-identical configurations share one property, so tiles from the same
        // encoder settings usually need just one.
        qsizetype index = configurations.indexOf(tile.hvcC);
        if (index < 0) {
            configurations.append(tile.hvcC);
            index = configurations.size() - 1;
        }
        configurationOf.push_back(int(index) + 1);
    }
    // With two distinct configurations these are 1 and 2, the tile size is 3, the grid size 4 and
    // the colour box 5. The numbers must match the order in which writeMeta fills ipco. A colour
    // number of 0 means that there is none.
    const int tileSizeProperty = int(configurations.size()) + 1;
    const int gridSizeProperty = tileSizeProperty + 1;
    const int colourProperty = tiles[0].colr.isEmpty() ? 0 : gridSizeProperty + 1;
    // Item 1 is the grid and tile i is item i + 2. Four tiles are thus items 2 to 5, and the Exif
    // block becomes item 6.
    const int tileCount = int(tiles.size());
    // The Exif item follows the tiles; its data starts with the offset of the TIFF header in it.
    const int exifItem = exif.isEmpty() ? 0 : tileCount + 2;
    // An offset of zero says that the TIFF header follows at once.
    const QByteArray exifData = exif.isEmpty() ? QByteArray() : QByteArray(4, '\0') + exif;
    const int itemCount = tileCount + 1 + (exifItem ? 1 : 0);

    // Writes the whole index. Its length does not depend on dataStart, because offsets always take
    // 4 bytes, and this is what lets a first pass with 0 measure it.
    const auto writeMeta = [&](Writer& w, std::uint32_t dataStart) {
        w.begin("meta", 0);
        w.begin("hdlr", 0);
        w.u32(0);
        w.type("pict");
        w.u32(0), w.u32(0), w.u32(0);
        w.u8(0);
        w.end();
        w.begin("pitm", 0);
        // The grid is the primary item, the one a reader shows.
        w.u16(1);
        w.end();
        w.begin("iinf", 0);
        w.u16(unsigned(itemCount));
        for (int item = 1; item <= itemCount; ++item) {
            w.begin("infe", 2, item == 1 || item == exifItem ? 0 : 1); // tiles are hidden
            w.u16(unsigned(item));
            w.u16(0);
            w.type(item == 1 ? "grid" : item == exifItem ? "Exif" : "hvc1");
            w.u8(0);
            w.end();
        }
        w.end();
        w.begin("iref", 0);
        w.begin("dimg");
        w.u16(1);
        w.u16(unsigned(tileCount));
        // The order of the references sets the place of each tile in the grid: left to right, then
        // top to bottom.
        for (int item = 2; item <= tileCount + 1; ++item)
            w.u16(unsigned(item));
        w.end();
        if (exifItem) {
            w.begin("cdsc"); // the Exif block describes the grid
            w.u16(unsigned(exifItem));
            w.u16(1);
            w.u16(1);
            w.end();
        }
        w.end();
        w.begin("iprp");
        w.begin("ipco");
        // From here on the order defines the property numbers worked out above.
        for (const QByteArray& configuration : configurations)
            w.bytes(configuration);
        w.begin("ispe", 0);
        w.u32(std::uint32_t(tileWidth)), w.u32(std::uint32_t(tileHeight));
        w.end();
        w.begin("ispe", 0);
        w.u32(std::uint32_t(outputWidth)), w.u32(std::uint32_t(outputHeight));
        w.end();
        if (colourProperty)
            w.bytes(tiles[0].colr);
        w.end();
        w.begin("ipma", 0, 1); // 15-bit property indices
        w.u32(std::uint32_t(tileCount + 1));
        w.u16(1);
        w.u8(colourProperty ? 2 : 1);
        // The top bit, added with 0x8000 elsewhere, marks a property as essential, so a reader
        // that does not understand it must not show the item. The size is informative and goes
        // without it.
        w.u16(unsigned(gridSizeProperty));
        if (colourProperty)
            w.u16(unsigned(colourProperty) | 0x8000);
        for (int i = 0; i < tileCount; ++i) {
            w.u16(unsigned(i + 2));
            w.u8(colourProperty ? 3 : 2);
            w.u16(unsigned(configurationOf[std::size_t(i)]) | 0x8000);
            w.u16(unsigned(tileSizeProperty));
            if (colourProperty)
                w.u16(unsigned(colourProperty) | 0x8000);
        }
        w.end();
        w.end();
        // Item data in the media box: the grid description, then every tile's coded image.
        w.begin("iloc", 0);
        w.u8(0x44); // 4-byte offsets and lengths
        w.u8(0x00);
        w.u16(unsigned(itemCount));
        // Items lie back to back from dataStart in item order, so each offset is the previous one
        // plus the previous length. The media box below has to be written in the same order.
        std::uint32_t offset = dataStart;
        for (int item = 1; item <= itemCount; ++item) {
            // 8 is the length of the grid description: four single bytes and two 16-bit sizes.
            const std::uint32_t length = item == 1          ? 8
                                         : item == exifItem ? std::uint32_t(exifData.size())
                                                            : std::uint32_t(tiles[std::size_t(item - 2)].data.size());
            w.u16(unsigned(item));
            w.u16(0);
            w.u16(1);
            w.u32(offset);
            w.u32(length);
            offset += length;
        }
        w.end();
        w.end();
    };

    Writer w;
    w.begin("ftyp");
    w.type("heic");
    w.u32(0);
    w.type("mif1");
    w.type("heic");
    w.end();
    const qsizetype headerSize = w.size();
    Writer sizing;
    writeMeta(sizing, 0);
    // The two eights are the header of the media box and the grid description. Keeping the total
    // within 32 bits lets every offset and box size fit its 4-byte field.
    qint64 total = qint64(headerSize) + sizing.size() + 8 + 8 + exifData.size();
    for (const Tile& tile : tiles)
        total += tile.data.size();
    if (total > qint64(0xFFFFFFFFu))
        return std::nullopt;
    // The item data starts after ftyp, this meta box and the 8-byte header of the media box.
    writeMeta(w, std::uint32_t(headerSize + sizing.size() + 8));

    w.begin("mdat");
    w.u8(0), w.u8(0); // version, 16-bit sizes
    w.u8(unsigned(rows - 1)), w.u8(unsigned(columns - 1));
    w.u16(unsigned(outputWidth)), w.u16(unsigned(outputHeight));
    for (const Tile& tile : tiles)
        w.bytes(tile.data);
    w.bytes(exifData);
    w.end();
    return std::move(w.result());
}

} // namespace quillora::HeifGridWriter
