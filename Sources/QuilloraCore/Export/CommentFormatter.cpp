/*
 * Turns numbered pins into plain text, Markdown, HTML and RTF. Each form leaves out pins whose
 * comment is blank and passes the others through commentText, so they agree on which comments
 * appear and where lines break. Plain text and Markdown share one loop and differ only in the
 * strings around the label. HTML and RTF also embed the PNG and escape both label and comment for
 * their own syntax. Nothing is kept between calls.
 */
#include "Export/CommentFormatter.h"

#include "Export/ImageEncoder.h"
#include "Support/Numeric.h"

#include <cmath>

namespace quillora::CommentFormatter {

namespace {

bool isCommented(const NumberedPinEntry& pin)
{
    return !pin.comment.trimmed().isEmpty();
}

// The comment as it leaves the program: trimmed, every line break a line feed (a comment pasted
// from elsewhere may hold CR LF or lone CRs, which a terminal shows as an empty line).
QString commentText(const NumberedPinEntry& pin)
{
    QString text = pin.comment.trimmed();
    // The pairs must go first: with lone CRs replaced first, "a\r\nb" would become "a\n\nb" and
    // show an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Line feeds stand between entries only, so the text never ends in one. The further lines of a
// multi-line comment carry no label, and label and comment go in unescaped, so Markdown marks
// typed in a comment keep their effect.
QString numberedLines(const QList<NumberedPinEntry>& pins, const QString& before, const QString& after)
{
    QStringList lines;
    for (const NumberedPinEntry& pin : pins)
        if (isCommented(pin))
            lines.append(before + pin.label + after + commentText(pin));
    return lines.join(QLatin1Char('\n'));
}

// The conversion is checked because the width may not fit an int. A width of 640.4 gives 640, 40
// is raised to 100, and a width that does not convert gives 100 as well.
int htmlWidth(double logicalWidth)
{
    const std::optional<int> rounded = Numeric::toIntChecked(Numeric::roundHalfAwayFromZero(logicalWidth));
    return rounded ? std::max(*rounded, 100) : 100;
}

// A logical pixel is 1/96 inch, which is 15 of RTF's twentieths of a point.
int twips(double logicalPixels)
{
    // 96 logical pixels give 1440, one inch. A size that does not convert becomes 0 rather than an
    // undefined cast.
    return Numeric::toIntChecked(Numeric::roundHalfAwayFromZero(logicalPixels * 15)).value_or(0);
}

// A text column of a Letter or A4 page with its usual margins, 6.5 inches: word processors show an
// RTF picture at its goal size however wide the page is (Writer does not fit it to the column).
constexpr double kColumnLogicalPixels = 6.5 * 96;

// The picture's goal size in logical pixels: its own, narrowed to the column with its aspect kept.
Size pictureGoal(Size logical)
{
    // Written as a negation so that a NaN width also returns here instead of spreading into the
    // height.
    if (!(logical.width > kColumnLogicalPixels))
        return logical;
    // 1248 x 800 becomes 624 x 400.
    return Size(kColumnLogicalPixels, logical.height * kColumnLogicalPixels / logical.width);
}

// Writes the picture data as hex digits broken into lines, which RTF readers join again since they
// skip line breaks in it.
void appendHex(QByteArray& rtf, const QByteArray& bytes)
{
    constexpr int kBytesPerLine = 64;
    const QByteArray hex = bytes.toHex();
    // A byte is two digits, so a full line holds 128 and no byte is split between lines. 100 bytes
    // make 200 digits: one line of 128, then one of 72, which the min below cuts to what is left.
    for (qsizetype at = 0; at < hex.size(); at += 2 * kBytesPerLine) {
        rtf.append(hex.constData() + at, std::min<qsizetype>(2 * kBytesPerLine, hex.size() - at));
        rtf.append('\n');
    }
}

} // namespace

// Labels are kept as they are, not renumbered: of pins 1, 2 and 3 with 2 blank, 1 and 3 remain,
// still matching the numbers drawn on the image.
QList<NumberedPinEntry> nonEmptyPins(const QList<NumberedPinEntry>& pins)
{
    QList<NumberedPinEntry> commented;
    for (const NumberedPinEntry& pin : pins)
        if (isCommented(pin))
            commented.append(pin);
    return commented;
}

QString plainText(const QList<NumberedPinEntry>& pins)
{
    return numberedLines(pins, QString(), QStringLiteral(". "));
}

QString markdown(const QList<NumberedPinEntry>& pins)
{
    return numberedLines(pins, QStringLiteral("**"), QStringLiteral(".** "));
}

QString escapeHTML(const QString& text)
{
    QString escaped = text;
    // The ampersand has to go first, or the "&" of entities made by the later steps would be
    // escaped again: "<" would end as "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

QString htmlWithEmbeddedImage(const QByteArray& pngData, double logicalWidth, const QList<NumberedPinEntry>& pins)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n"
                                  "<body style=\"font-family: system-ui, sans-serif; "
                                  "font-size: 14px; line-height: 1.45;\">\n<div><img src=\"data:image/png;base64,");
    // Base64 uses no quotes or angle brackets, so it can stand in the attribute unescaped.
    html += QString::fromLatin1(pngData.toBase64());
    // The width is the logical one, so a 1600 pixel bitmap of a capture at scale 2 shows 800 wide.
    html += QStringLiteral("\" width=\"") + QString::number(htmlWidth(logicalWidth));
    html += QStringLiteral("\" style=\"max-width: 100%; height: auto; display: block; margin-bottom: 10px;\" /></div>");
    const QList<NumberedPinEntry> commented = nonEmptyPins(pins);
    if (!commented.isEmpty()) {
        html += QStringLiteral("<div style=\"margin-top: 8px;\">");
        for (const NumberedPinEntry& pin : commented) {
            // Escape first, then add the break tags; the other way round the tags themselves would
            // appear as text.
            QString comment = escapeHTML(commentText(pin));
            comment.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
            html += QStringLiteral("<p style=\"margin: 4px 0;\"><strong>") + escapeHTML(pin.label)
                    + QStringLiteral(".</strong> ") + comment + QStringLiteral("</p>");
        }
        html += QStringLiteral("</div>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

QByteArray escapeRTF(const QString& text)
{
    QByteArray rtf;
    rtf.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        switch (unit) {
        case u'\\': rtf.append("\\\\"); break;
        case u'{': rtf.append("\\{"); break;
        case u'}': rtf.append("\\}"); break;
        // The space ends the control word and is swallowed by the reader. Without it, a tab
        // followed by "le" would read as the control word \table.
        case u'\t': rtf.append("\\tab "); break;
        case u'\r':
            // Skips the line feed of a CR LF pair, so that the pair gives one paragraph break and
            // not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            rtf.append("\\par ");
            break;
        case u'\n': rtf.append("\\par "); break;
        default:
            if (unit >= 0x20 && unit < 0x7F) {
                rtf.append(char(unit));
            } else {
                // RTF's \u takes a signed 16-bit number; "?" is the fallback \uc1 tells readers to skip.
                rtf.append("\\u");
                // Units from 0x8000 up come out negative: U+20AC is written as 8364, but U+FF01
                // (65281) as -255.
                rtf.append(QByteArray::number(int(std::int16_t(unit))));
                // The fallback also ends the number, so a digit that follows in the text is not
                // read as part of it.
                rtf.append('?');
            }
            break;
        }
    }
    return rtf;
}

QByteArray rtfWithEmbeddedImage(const QImage& image, Size pointSize, const std::optional<QByteArray>& pngData,
                                const QList<NumberedPinEntry>& pins)
{
    // PNG bytes passed in spare an encoding, but the pixel size written below still comes from the
    // image, so both must be the same picture.
    std::optional<QByteArray> png = pngData;
    if (!png && !image.isNull())
        if (const std::optional<EncodedImage> encoded = ImageEncoder::encode(image, ExportImageFormat::png, 0.9))
            png = encoded->bytes;

    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Liberation Sans;}}\n"
                   "\\pard\\plain\\f0\\fs27\n");
    if (png) {
        // \picw and \pich are pixels, the goals twips. A 1600 x 1000 bitmap shown at 800 x 500 is
        // narrowed to 624 x 390, so its goals are 9360 and 5850.
        const Size goal = pictureGoal(pointSize);
        rtf.append("{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
                   + QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(twips(goal.width))
                   + "\\pichgoal" + QByteArray::number(twips(goal.height)) + "\n");
        appendHex(rtf, *png);
        rtf.append("}");
    }
    const QList<NumberedPinEntry> commented = nonEmptyPins(pins);
    if (!commented.isEmpty()) {
        rtf.append("\\par\\par\n");
        for (qsizetype i = 0; i < commented.size(); ++i) {
            const NumberedPinEntry& pin = commented[i];
            // Each part has its own group, so the bold of the label ends with its brace and does
            // not reach the comment.
            rtf.append("{\\b " + escapeRTF(pin.label) + ". }{" + escapeRTF(commentText(pin)) + "}");
            // Paragraph breaks go between comments only, so the document does not end in an empty
            // paragraph.
            if (i + 1 < commented.size())
                rtf.append("\\par");
            rtf.append('\n');
        }
    }
    rtf.append("}");
    return rtf;
}

} // namespace quillora::CommentFormatter
