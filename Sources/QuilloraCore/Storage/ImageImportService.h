#pragma once

#include "Platform/Clipboard.h"
#include "Storage/ImportedImage.h"
#include "Support/Expected.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

// Decodes images from files and the clipboard into ImportedImage values.
namespace quillora::ImageImportService {

// Every image is checked before any pixel is allocated against ImageLimits (the bitmap caps, and
// sizes the data cannot plausibly hold); the bytes read from one file are capped here.
inline constexpr qint64 maximumFileBytes = qint64(1) << 30;

// The open panel's types, as MIME types: PNG, JPEG, HEIC, WebP, TIFF, GIF, BMP, then any image.
QStringList supportedContentTypes();

// Scale 2 when the larger of the resolutions, rounded to 0.1 dpi, is at least 140 dpi; else 1.
double scaleFactorForResolution(double horizontalDpi, double verticalDpi);

// The first image in the bytes, turned upright (EXIF orientation; HEIF files come upright), with its
// resolution's scale. The title is the one given, even when empty; else the "From Clipboard" text
// of the cross-thread language. The pixels wait for room in DecodeBudget::shared() once the
// size is known to be within the caps and plausible for the bytes: a worker thread, never the
// main thread.
Expected<ImportedImage> decode(const QByteArray& data, const std::optional<QString>& suggestedTitle = std::nullopt);

// The bytes of a regular file (or of the regular file a link names) of at most maxBytes. Opened
// without blocking and checked on the open descriptor, so a FIFO or device named like an image can
// neither block nor be swapped in after the check. At most one byte beyond the size the file
// reports is read (so never more than maxBytes + 1), and a file holding more than it reports
// (/proc files report 0; a file growing while read) is refused. Any thread.
Expected<QByteArray> readFile(const QString& path, qint64 maxBytes);

// A regular file's image, titled after the file's name without its extension (the "Image" text
// when that is empty). FIFOs, devices and folders are refused without being opened for reading.
// A worker thread, as decode.
Expected<ImportedImage> decodeFile(const QString& path);

// The image files (local, regular, of an image type by name) listed on the clipboard, in order.
QList<QString> imageFilePaths(const Clipboard& clipboard);

// The first image found, in this order: the first image file listed (only the first), then data
// of type PNG, JPEG, HEIC, WebP, TIFF, then any other image type offered, then any image the
// platform makes of our own contents. Main thread.
std::optional<ImportedImage> readFromClipboard(const Clipboard& clipboard);

// The same import with its read and decoding on another thread: `done` gets the result on the
// main thread, unless `context` is gone by then. The one read's deadline bounds the whole import.
// Main thread.
void readFromClipboardInBackground(const Clipboard& clipboard, QObject* context,
                                   std::function<void(std::optional<ImportedImage>)> done);

// Whether the clipboard offers PNG, TIFF, JPEG or HEIC data, or an image file. Main thread.
bool clipboardContainsImage(const Clipboard& clipboard);

// The bitmap turned upright for an EXIF orientation (1 to 8); other values leave it as it is.
QImage normalizeOrientation(const QImage& image, std::uint32_t orientation);

} // namespace quillora::ImageImportService
