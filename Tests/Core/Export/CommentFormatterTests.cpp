/*
 * Pins down the exact text CommentFormatter makes from numbered pins as plain text, Markdown, HTML
 * and RTF. Each format leaves out pins with blank comments, trims the rest and applies its own
 * escaping, and the HTML and RTF also embed the picture. The pins are built by hand and shared
 * through kPins, so a change there shifts the expected strings of several tests at once.
 */
#include "Export/CommentFormatter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>

using namespace quillora;

namespace {

// Builds an entry without a document, so a test can choose the label freely. The comment goes into
// both the item and the entry, and the entry takes its id from the item, which keeps the two in
// agreement.
NumberedPinEntry pin(const QString& label, const QString& comment)
{
    const AnnotationItem item(AnnotationKind::NumberedPin{Point(10, 10), std::nullopt, comment});
    return NumberedPinEntry{item.id, 0, label, comment, Point(10, 10), std::nullopt, NamedColor::red, item};
}

// The two middle pins are blank, one with whitespace and one with a null string, so only 1 and B
// should be listed. The first has outer blanks to trim, an indented second line to keep, and
// characters that HTML must escape.
const QList<NumberedPinEntry> kPins = {
    pin(QStringLiteral("1"), QStringLiteral("  Fix the <title> & \"quotes\"\n  second line  ")),
    pin(QStringLiteral("2"), QStringLiteral("   \n\t ")),
    pin(QStringLiteral("3"), QString()),
    pin(QStringLiteral("B"), QStringLiteral("it's fine")),
};

// The hex picture data of an RTF document, decoded.
QByteArray pictureBytes(const QByteArray& rtf)
{
    // The hex begins after the line feed that ends the picture's size words and runs to the brace
    // that closes the picture group; hex digits contain no brace, so the first one found is the
    // end. A document without a picture gives empty bytes.
    const qsizetype pict = rtf.indexOf("\\pichgoal");
    if (pict < 0)
        return {};
    const qsizetype start = rtf.indexOf('\n', pict) + 1;
    const qsizetype end = rtf.indexOf('}', start);
    QByteArray hex = rtf.mid(start, end - start);
    hex.replace('\n', "");
    return QByteArray::fromHex(hex);
}

} // namespace

TEST(CommentFormatterTest, ListsOnlyCommentedPinsTrimmed)
{
    const QList<NumberedPinEntry> commented = CommentFormatter::nonEmptyPins(kPins);
    ASSERT_EQ(commented.size(), 2);
    // The filter passes comments on as typed. Trimming happens only when the text is made, and it
    // takes the outer whitespace, not the indent of the second line.
    EXPECT_EQ(commented[0].comment, kPins[0].comment);
    EXPECT_EQ(commented[1].label, QStringLiteral("B"));

    EXPECT_EQ(CommentFormatter::plainText(kPins),
              QStringLiteral("1. Fix the <title> & \"quotes\"\n  second line\nB. it's fine"));
    EXPECT_EQ(CommentFormatter::markdown(kPins),
              QStringLiteral("**1.** Fix the <title> & \"quotes\"\n  second line\n**B.** it's fine"));
    const QList<NumberedPinEntry> blank = {kPins[1], kPins[2]};
    EXPECT_TRUE(CommentFormatter::plainText(blank).isEmpty());
    EXPECT_TRUE(CommentFormatter::markdown(blank).isEmpty());
    EXPECT_TRUE(CommentFormatter::nonEmptyPins(blank).isEmpty());
}

// The ampersand has to be replaced before the other characters. Done later, it would turn the &lt;
// made from < into &amp;lt;. Text that already looks like an entity is escaped as well, so it
// shows as it was typed.
TEST(CommentFormatterTest, HtmlEscapesInOrder)
{
    const std::pair<const char*, const char*> rows[] = {
        {"a & b", "a &amp; b"}, {"<b>", "&lt;b&gt;"}, {"\"q\"", "&quot;q&quot;"},
        {"it's", "it's"},       {"&lt;", "&amp;lt;"}, {"", ""},
    };
    for (const auto& [text, escaped] : rows)
        EXPECT_EQ(CommentFormatter::escapeHTML(QString::fromUtf8(text)), QString::fromUtf8(escaped)) << text;
}

TEST(CommentFormatterTest, HtmlDocumentIsExact)
{
    const QByteArray png("\x89PNG-bytes", 10);
    const QString prefix =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n"
                       "<body style=\"font-family: system-ui, sans-serif; "
                       "font-size: 14px; line-height: 1.45;\">\n<div><img src=\"data:image/png;base64,");
    // Checks the expected text itself, so an accidental edit to the long literal shows here and
    // not only as a mismatch below.
    EXPECT_EQ(prefix.size(), 183);
    const QString image = prefix + QString::fromLatin1(png.toBase64())
                          + QStringLiteral("\" width=\"721\" style=\"max-width: 100%; height: auto; display: block; "
                                           "margin-bottom: 10px;\" /></div>");
    EXPECT_EQ(CommentFormatter::htmlWithEmbeddedImage(png, 720.5, kPins),
              image
                  + QStringLiteral("<div style=\"margin-top: 8px;\">"
                                   "<p style=\"margin: 4px 0;\"><strong>1.</strong> Fix the &lt;title&gt; &amp; "
                                   "&quot;quotes&quot;<br/>  second line</p>"
                                   "<p style=\"margin: 4px 0;\"><strong>B.</strong> it's fine</p></div>"
                                   "</body></html>"));
    // Without a commented pin the whole comment block is gone, with no empty div left behind.
    EXPECT_EQ(CommentFormatter::htmlWithEmbeddedImage(png, 720.5, {kPins[1]}),
              image + QStringLiteral("</body></html>"));
}

// The width is rounded to the nearest whole pixel, halves upwards, and then held at 100 or more.
// NaN and infinity have no integer value, so both fall back to 100; infinity is not treated as a
// very large width.
TEST(CommentFormatterTest, HtmlWidthIsRoundedAndAtLeast100)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> rows[] = {{37.2, "100"},  {720.5, "721"}, {100.4, "100"}, {100.5, "101"},
                                                   {1440, "1440"}, {nan, "100"},   {inf, "100"},   {-5, "100"}};
    for (const auto& [width, text] : rows) {
        const QString html = CommentFormatter::htmlWithEmbeddedImage(QByteArray("x"), width, {});
        EXPECT_TRUE(html.contains(QStringLiteral("\" width=\"%1\" style=").arg(QLatin1String(text)))) << width;
    }
}

// RTF writes a character outside ASCII as a signed 16-bit decimal followed by ?, which older
// readers show instead. Values above 32767 wrap: 65533 - 65536 = -3. A character beyond 16 bits
// goes out as its two UTF-16 halves, each wrapped alike. The space after \par or \tab ends the
// control word and is not part of the text, and CR LF makes one break.
TEST(CommentFormatterTest, RtfEscapesUserText)
{
    const std::pair<QString, QByteArray> rows[] = {
        {QStringLiteral("a\\b{c}d"), QByteArrayLiteral("a\\\\b\\{c\\}d")},
        {QString::fromUtf8("caf\xC3\xA9"), QByteArrayLiteral("caf\\u233?")},
        {QString::fromUtf8("\xE2\x82\xAC 5"), QByteArrayLiteral("\\u8364? 5")},
        {QString::fromUtf8("\xE4\xB8\xAD"), QByteArrayLiteral("\\u20013?")},
        {QString::fromUtf8("\xEF\xBF\xBD"), QByteArrayLiteral("\\u-3?")},
        {QString::fromUtf8("\xF0\x9F\x93\xB7"), QByteArrayLiteral("\\u-10179?\\u-8969?")},
        {QStringLiteral("one\ntwo\r\nthree\rfour"), QByteArrayLiteral("one\\par two\\par three\\par four")},
        {QStringLiteral("a\tb"), QByteArrayLiteral("a\\tab b")},
        {QStringLiteral("plain ASCII 1.2 ~!"), QByteArrayLiteral("plain ASCII 1.2 ~!")},
    };
    for (const auto& [text, rtf] : rows)
        EXPECT_EQ(CommentFormatter::escapeRTF(text), rtf) << text.toStdString();
}

TEST(CommentFormatterTest, RtfEmbedsThePngAndTheNumberedComments)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    // These bytes begin like a PNG but do not decode as one, so finding them unchanged in the RTF
    // shows that given data is embedded as it is.
    const QByteArray png("\x89PNG\r\n\x1a\n-not-really", 19);
    const QByteArray rtf = CommentFormatter::rtfWithEmbeddedImage(image, Size(150, 100), png, kPins);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    // A sans a Linux desktop has, and the family a reader falls back on without it.
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fswiss\\fcharset0 Liberation Sans;}}"));
    EXPECT_TRUE(rtf.endsWith("}"));
    // The pixel size comes from the image, 300 by 200, and the goal from the logical size passed
    // in: 150 * 15 = 2250 and 100 * 15 = 1500 twips.
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw300\\pich200\\picwgoal2250\\pichgoal1500\n"));
    EXPECT_EQ(pictureBytes(rtf), png);
    // RTF counts font sizes in half points, so this is 13.5 points.
    EXPECT_TRUE(rtf.contains("\\fs27"));
    // Three spaces follow \par: one ends the control word and two are the comment's own indent.
    EXPECT_TRUE(rtf.contains("\\par\\par\n{\\b 1. }{Fix the <title> & \"quotes\"\\par   second line}\\par\n"
                             "{\\b B. }{it's fine}\n}"));
    // An unbalanced brace would break the document for a reader. Counting works here because none
    // of the comments in kPins contains a brace that would appear escaped.
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));

    const QByteArray imageOnly = CommentFormatter::rtfWithEmbeddedImage(image, Size(150, 100), png, {kPins[2]});
    EXPECT_FALSE(imageOnly.contains("\\par\\par"));
    EXPECT_FALSE(imageOnly.contains("\\b "));

    // Without PNG bytes, the picture is a PNG made from the image.
    const QByteArray made = CommentFormatter::rtfWithEmbeddedImage(image, Size(150, 100), std::nullopt, kPins);
    // The picture made here keeps the image's full 300 by 200 pixels; the logical size affects
    // only the goal.
    const QImage decoded = QImage::fromData(pictureBytes(made), "png");
    EXPECT_EQ(decoded.size(), image.size());
}

// A comment pasted from elsewhere may break its lines with CR LF or lone CRs: every text flavour
// breaks them with line feeds alone, so that a terminal shows no empty line between them.
TEST(CommentFormatterTest, LineBreaksAreLineFeedsInEveryTextFlavour)
{
    // Breaks at either end of a comment go with the trimming, and each one inside becomes a single
    // break, CR LF included.
    const QList<NumberedPinEntry> pins = {
        pin(QStringLiteral("1"), QStringLiteral("one\r\ntwo\rthree\nfour\r\n")),
        pin(QStringLiteral("2"), QStringLiteral("\r\n\r\nlast\r")),
    };
    EXPECT_EQ(CommentFormatter::plainText(pins), QStringLiteral("1. one\ntwo\nthree\nfour\n2. last"));
    EXPECT_EQ(CommentFormatter::markdown(pins), QStringLiteral("**1.** one\ntwo\nthree\nfour\n**2.** last"));
    const QString html = CommentFormatter::htmlWithEmbeddedImage(QByteArray("x"), 200, pins);
    EXPECT_FALSE(html.contains(QLatin1Char('\r')));
    EXPECT_TRUE(html.contains(QStringLiteral("<strong>1.</strong> one<br/>two<br/>three<br/>four</p>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<strong>2.</strong> last</p>")));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray rtf = CommentFormatter::rtfWithEmbeddedImage(image, Size(20, 10), QByteArray("x"), pins);
    EXPECT_FALSE(rtf.contains('\r'));
    EXPECT_TRUE(rtf.contains("{\\b 1. }{one\\par two\\par three\\par four}\\par\n{\\b 2. }{last}"));
}
