#pragma once

#include "Models/NumberedPinEntry.h"
#include "Support/Size.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// The numbered comments of a capture in the forms that leave the program. Only commented pins
// appear (comment not empty once trimmed of white space and line breaks), in their order, with
// the comment trimmed and its inner line breaks kept, each a line feed (CR LF and lone CRs become
// one). Pure functions, any thread.
namespace quillora::CommentFormatter {

// The commented pins, whole (comments untrimmed).
QList<NumberedPinEntry> nonEmptyPins(const QList<NumberedPinEntry>& pins);

// "label. comment" lines joined by line feeds; empty without commented pins.
QString plainText(const QList<NumberedPinEntry>& pins);
// "**label.** comment" lines joined by line feeds; empty without commented pins.
QString markdown(const QList<NumberedPinEntry>& pins);

// "&", then "<", ">" and the double quote as entities; the apostrophe stays.
QString escapeHTML(const QString& text);
// A whole HTML document: the PNG as a data URL at the logical width (rounded, at least 100; 100
// when the width is not a finite integer-sized number), then one paragraph per commented pin.
QString htmlWithEmbeddedImage(const QByteArray& pngData, double logicalWidth, const QList<NumberedPinEntry>& pins);

// User text for RTF: "\", "{" and "}" escaped, every non-ASCII character as \uN? (UTF-16 code units,
// so characters beyond the BMP become surrogate pairs), tabs as \tab, line breaks as \par.
QByteArray escapeRTF(const QString& text);
// The rich-text form, in Liberation Sans (a sans that readers replace when they lack it): the PNG
// as a picture of the given size in logical pixels (1/96 inch), narrowed with its aspect kept to a
// text column (6.5 inches) when wider, then, when any pin is commented, an empty line and one
// paragraph per commented pin (label and ". " bold, the comment regular, both 13.5 pt). Without
// pngData the PNG is made from the image; when none can be made the document holds the comments
// alone.
QByteArray rtfWithEmbeddedImage(const QImage& image, Size pointSize, const std::optional<QByteArray>& pngData,
                                const QList<NumberedPinEntry>& pins);

} // namespace quillora::CommentFormatter
