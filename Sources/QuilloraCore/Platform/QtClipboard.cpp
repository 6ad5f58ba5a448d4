/*
 * Reads and writes the clipboard through Qt, and hands another program's contents to the foreign
 * readers when they are set. A change signal raises m_changes and starts a background read, whose
 * answer is kept in m_offer with the count it began at. snapshot() answers from m_offer where it
 * can, and otherwise asks the foreign reader directly. The same count lets holdsOwnWrite() tell
 * whether anything has changed since the last write.
 */
#include "Platform/QtClipboard.h"

#include "Platform/DeferredMimeData.h"
#include "Platform/ImageLimits.h"
#include "Support/BackgroundTask.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

namespace quillora {

Clipboard& Clipboard::system()
{
    static QtClipboard clipboard;
    return clipboard;
}

ClipboardSnapshot Clipboard::snapshot(const std::function<bool(const QString&)>& wanted) const
{
    ClipboardSnapshot snapshot{formats(), {}, true};
    for (const QString& type : snapshot.formats)
        if (wanted(type))
            snapshot.read.add(type, data(type));
    return snapshot;
}

std::function<ClipboardSnapshot()> Clipboard::detachedSnapshot(const std::function<bool(const QString&)>& wanted) const
{
    // The contents are read now and captured, so the returned function gives this moment's
    // clipboard whenever it is called.
    return [read = snapshot(wanted)] { return read; };
}

bool QtClipboard::readsForeignContents() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return m_foreignReader && clipboard && !clipboard->ownsClipboard();
}

namespace {

const QString uriListType = QStringLiteral("text/uri-list");

bool isOfferFlavour(const QString& type)
{
    // Decides both what is read ahead and what snapshot() may answer from m_offer, so the two stay
    // in step.
    return type == uriListType;
}

} // namespace

void QtClipboard::setForeignReader(ForeignReader reader, ForeignReader blockingReader)
{
    m_foreignReader = std::move(reader);
    m_blockingForeignReader = std::move(blockingReader);
    // The kept offer came from the reader being replaced.
    m_offer.reset();
    watch();
    if (readsForeignContents())
        readOfferAhead();
}

void QtClipboard::readOfferAhead() const
{
    // One read runs at a time, and none starts while the kept offer matches the current count.
    if (m_offerPending || !m_blockingForeignReader || (m_offer && m_offerChange == m_changes))
        return;
    m_offerPending = true;
    // Labels the answer with the count at the start. If a read begins at 4 and the count reaches 5
    // meanwhile, the answer is stored as 4 and a second read follows.
    const quint64 change = m_changes;
    BackgroundTask::run(
        &m_offerReceiver, [reader = m_blockingForeignReader] { return reader(isOfferFlavour); },
        [this, change](ClipboardSnapshot offer) {
            m_offerPending = false;
            m_offer = std::move(offer);
            m_offerChange = change;
            // Changed again meanwhile: read the newer contents.
            if (change != m_changes && readsForeignContents())
                readOfferAhead();
        });
}

ClipboardSnapshot QtClipboard::snapshot(const std::function<bool(const QString&)>& wanted) const
{
    if (!readsForeignContents())
        return Clipboard::snapshot(wanted);
    watch();
    // Without a blocking reader nothing is read ahead, so each snapshot asks anew.
    if (!m_blockingForeignReader)
        return m_foreignReader(wanted);
    // The last read's answer stands until the newer one comes (a few milliseconds from an owner
    // that answers, its deadline from one that does not).
    readOfferAhead();
    // The false marks the answer as incomplete, which tells it apart from an empty clipboard.
    if (!m_offer)
        return {{}, {}, false};
    ClipboardSnapshot answer{m_offer->formats, {}, m_offer->complete};
    for (const QString& type : m_offer->formats) {
        if (!wanted(type))
            continue;
        // A type beyond the file list: read everything wanted, under its own deadline.
        if (!isOfferFlavour(type))
            return m_foreignReader(wanted);
        // A type that was offered but not read stays in the formats with no data added.
        for (const auto& [offered, bytes] : m_offer->read.flavours)
            if (offered == type)
                answer.read.add(type, bytes);
    }
    return answer;
}

std::function<ClipboardSnapshot()>
QtClipboard::detachedSnapshot(const std::function<bool(const QString&)>& wanted) const
{
    // Unlike the base version, this reads when the returned function is called, so it takes its
    // own copies of the reader and of wanted.
    if (readsForeignContents() && m_blockingForeignReader)
        return [reader = m_blockingForeignReader, wanted] { return reader(wanted); };
    return Clipboard::detachedSnapshot(wanted);
}

void QtClipboard::watch() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Connects once. With no clipboard yet the flag stays false, so a later call tries again.
    if (m_watching || !clipboard)
        return;
    m_watching = true;
    QObject::connect(clipboard, &QClipboard::dataChanged, &m_offerReceiver, [this] {
        // Count first: readOfferAhead() would otherwise take the old offer for current and skip
        // the read.
        ++m_changes;
        if (readsForeignContents())
            readOfferAhead();
    });
}

quint64 QtClipboard::changeCount() const
{
    // Changes are counted only from the first watch(), so compare two counts rather than reading
    // one as a total.
    watch();
    return m_changes;
}

bool QtClipboard::holdsOwnWrite() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // X11 names the owner; on Wayland Qt's data source stands until the compositor cancels it for
    // another selection (our own comes back announced as a change, so counting cannot tell);
    // elsewhere no change may have come since the write.
    if (QGuiApplication::platformName() == QLatin1String("xcb")
        || QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return clipboard->ownsClipboard();
    // Before the first write m_ownChange is empty and equals no count, so the answer is false.
    return m_ownChange == changeCount();
}

bool QtClipboard::write(const ClipboardItem& item)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // Must come before setMimeData(), so that a change signal sent during that call is counted
    // before m_ownChange is taken.
    watch();
    clipboard->setMimeData(new DeferredMimeData(item), QClipboard::Clipboard);
    m_ownChange = m_changes;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return clipboard->ownsClipboard();
    const QMimeData* current = clipboard->mimeData(QClipboard::Clipboard);
    if (!current)
        return false;
    // Looks for the type names without comparing bytes; one missing type makes the write count as
    // refused.
    for (const QString& type : item.mimeTypes())
        if (!current->hasFormat(type))
            return false;
    return true;
}

QStringList QtClipboard::formats() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return mime ? mime->formats() : QStringList();
}

QByteArray QtClipboard::data(const QString& mimeType) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return mime ? mime->data(mimeType) : QByteArray();
}

std::optional<QImage> QtClipboard::image() const
{
    if (readsForeignContents())
        return std::nullopt;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!mime)
        return std::nullopt;
    // Another program's data: its size is checked before Qt allocates anything for it, as for
    // every image reaching the program.
    ImageLimits::installReaderLimit();
    bool offered = false;
    for (const QString& type : mime->formats()) {
        if (!type.startsWith(QLatin1String("image/")))
            continue;
        // Set before the checks, so that a refused image also rules out the fallback after the
        // loop.
        offered = true;
        QByteArray bytes = mime->data(type);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Asks for the size before decoding; a format that cannot tell it gives an invalid size,
        // and the next type is tried.
        const QSize size = reader.size();
        if (!size.isValid() || !ImageLimits::withinLimits(size.width(), size.height())
            || !ImageLimits::plausible(reader.format(), size, bytes.size())
            || !ImageLimits::complete(reader.format(), bytes))
            continue;
        const QImage image = reader.read();
        // The decoded image is measured again, as its size need not match the one announced.
        if (!image.isNull() && ImageLimits::withinLimits(image.width(), image.height()))
            return image;
    }
    // Qt would decode the refused data once more, unchecked, for its own image form.
    if (offered)
        return std::nullopt;
    // Reached only when no image/ type was listed.
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    if (image.isNull() || !ImageLimits::withinLimits(image.width(), image.height()))
        return std::nullopt;
    return image;
}

} // namespace quillora
