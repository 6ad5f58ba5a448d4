#include "Platform/WebPContainer.h"

#include <QList>
#include <QtEndian>

namespace quillora::WebPContainer {

namespace {

constexpr qsizetype headerSize = 12;
constexpr char exifFlag = 0x08;
constexpr char alphaFlag = 0x10;

bool isWebP(QByteArrayView bytes)
{
    return bytes.size() >= headerSize + 8 && bytes.first(4) == "RIFF" && bytes.sliced(8, 4) == "WEBP";
}

struct Chunk {
    QByteArrayView tag;
    qsizetype payload = 0;
    qsizetype size = 0;
};

// The chunks in order, each whole inside the bytes; a damaged one ends the list. `whole` says
// whether they fill the file to its end as its header says.
QList<Chunk> chunks(QByteArrayView bytes, bool* whole = nullptr)
{
    QList<Chunk> found;
    qsizetype at = headerSize;
    while (at + 8 <= bytes.size()) {
        const quint32 size = qFromLittleEndian<quint32>(bytes.data() + at + 4);
        if (size > quint32(bytes.size() - at - 8))
            break;
        found.append({bytes.sliced(at, 4), at + 8, qsizetype(size)});
        at += 8 + qsizetype(size) + qsizetype(size % 2);
    }
    if (whole)
        *whole = at == bytes.size() && qFromLittleEndian<quint32>(bytes.data() + 4) == quint32(bytes.size() - 8);
    return found;
}

void appendChunk(QByteArray& file, const char* tag, const QByteArray& payload)
{
    file.append(tag, 4);
    char size[4];
    qToLittleEndian<quint32>(quint32(payload.size()), size);
    file.append(size, 4);
    file.append(payload);
    if (payload.size() % 2)
        file.append('\0');
}

} // namespace

std::optional<QByteArray> withExif(const QByteArray& webp, const QByteArray& exif, int width, int height)
{
    if (!isWebP(webp) || exif.isEmpty() || width < 1 || height < 1 || width > (1 << 24) || height > (1 << 24))
        return std::nullopt;
    bool whole = false;
    const QList<Chunk> list = chunks(webp, &whole);
    bool picture = false;
    for (const Chunk& chunk : list) {
        if (chunk.tag == "EXIF")
            return std::nullopt;
        picture = picture || chunk.tag == "VP8 " || chunk.tag == "VP8L";
    }
    // A cut or damaged file stays as it is rather than be made longer.
    if (!whole || !picture)
        return std::nullopt;
    QByteArray file = webp.first(headerSize);
    const Chunk& first = list.constFirst();
    if (first.tag == "VP8X") {
        if (first.size < 10)
            return std::nullopt;
        file.append(webp.sliced(headerSize));
        file[first.payload] = char(file[first.payload] | exifFlag);
    } else if (first.tag == "VP8 " || first.tag == "VP8L") {
        // A lossless picture says in its header whether it uses alpha; the extended header must too.
        const bool alpha = first.tag == "VP8L" && first.size >= 5
                           && (qFromLittleEndian<quint32>(webp.constData() + first.payload + 1) >> 28 & 1) != 0;
        QByteArray header(10, '\0');
        header[0] = char(exifFlag | (alpha ? alphaFlag : 0));
        for (int i = 0; i < 3; ++i) {
            header[4 + i] = char(((width - 1) >> (8 * i)) & 0xff);
            header[7 + i] = char(((height - 1) >> (8 * i)) & 0xff);
        }
        appendChunk(file, "VP8X", header);
        file.append(webp.sliced(headerSize));
    } else {
        return std::nullopt;
    }
    appendChunk(file, "EXIF", exif);
    qToLittleEndian<quint32>(quint32(file.size() - 8), file.data() + 4);
    return file;
}

QByteArray exif(QByteArrayView webp)
{
    if (!isWebP(webp))
        return {};
    for (const Chunk& chunk : chunks(webp))
        if (chunk.tag == "EXIF") {
            QByteArrayView block = webp.sliced(chunk.payload, chunk.size);
            // Some writers keep JPEG's "Exif\0\0" before the TIFF data.
            if (block.startsWith(QByteArrayView("Exif\0\0", 6)))
                block = block.sliced(6);
            return block.toByteArray();
        }
    return {};
}

} // namespace quillora::WebPContainer
