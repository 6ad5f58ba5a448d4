// Feeds arbitrary bytes to the library's index reader. Beyond not crashing, checks that it reads
// exactly what Qt's JSON parser followed by CaptureItem::fromJson reads (where Qt reads numbers
// right, and where Qt reads the text at all), that the entries it keeps
// write out as the JSON document form does and read back unchanged, and that the fast date
// parser agrees with the general one.
#include "Storage/CaptureIndexFile.h"
#include "Storage/IsoDateCodec.h"
#include "Support/CaptureIndexReference.h"
#include "Support/JsonFormat.h"

#include <QJsonArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace quillora;

namespace {

bool sameItems(const QList<CaptureItem>& a, const QList<CaptureItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Equal fields, and scale factors equal bit for bit (so -0 and 0 count as different).
        if (!(a[i] == b[i]) || std::signbit(a[i].scaleFactor) != std::signbit(b[i].scaleFactor))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CaptureIndexReadResult result = CaptureIndexFile::read(bytes);
    // Qt's parser takes a few whole numbers below -2^63 as -2^63; ours refuses them, so such
    // text has no reference.
    if (JsonFormat::integersFitIn64Bits(bytes)) {
        const CaptureIndexReadResult reference = test::readIndexThroughJsonDocument(bytes);
        // Where Qt refuses the text, ours keeps what came before the damage: only the verdict
        // compares.
        if (result.unreadable != reference.unreadable
            || (!reference.unreadable
                && (result.skippedEntries != reference.skippedEntries || !sameItems(result.items, reference.items))))
            __builtin_trap();
    }

    const Expected<QByteArray> written = CaptureIndexFile::write(result.items);
    if (!written)
        __builtin_trap();
    QJsonArray array;
    for (const CaptureItem& item : result.items)
        array.append(item.toJson());
    const Expected<QByteArray> pretty = JsonFormat::pretty(array);
    if (!pretty || *pretty != *written)
        __builtin_trap();

    const CaptureIndexReadResult again = CaptureIndexFile::read(*written);
    if (again.lostSomething() || !(again.items == result.items))
        __builtin_trap();

    if (size <= 64) {
        const QString text = QString::fromUtf8(bytes);
        const std::optional<QDateTime> fast = IsoDateCodec::parseDate(text);
        const std::optional<QDateTime> general = JsonFormat::parseDate(text);
        if (fast.has_value() != general.has_value() || (fast && *fast != *general))
            __builtin_trap();
    }
    return 0;
}
