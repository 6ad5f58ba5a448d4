/*
 * Checks the icon set from three sides: the table of symbol names against the drawings in the
 * resources, the drawings themselves through QSvgRenderer, and the pixmaps that Icons::named
 * renders and caches. The tests loop over the names in the table, so an icon added there is
 * covered without a new test. Renderings are turned into images of one pixel format, and ink is
 * judged by counting pixels above a small alpha. The last test lays the icons out on a sheet meant
 * for the eye.
 */
#include "Theme/Icons.h"

#include "Models/AnnotationTool.h"
#include "Support/QtWarnings.h"
#include "Support/TestEnvironment.h"
#include "Theme/AppThemeMode.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace quillora {
namespace {

// Duplicates are kept, which the check for a name listed twice depends on.
QStringList tableNames()
{
    QStringList names;
    for (const char* name : Icons::symbolNames())
        names << QString::fromLatin1(name);
    return names;
}

QString svgPath(const QString& name)
{
    return QStringLiteral(":/Icons/") + name + QStringLiteral(".svg");
}

QImage iconImage(const QString& name, int size, const QColor& colour = Qt::black)
{
    // A ratio of 1.0 makes the image exactly size by size pixels, and one common format with
    // straight alpha lets two results be compared with == and read channel by channel.
    return Icons::named(name, size, colour, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

int inkedPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // bottom() and right() of a QRect lie inside it, hence the <=: QRect(32, 32, 32, 32) runs from
    // 32 to 63 and gives 1024 pixels. The area must lie within the image. Antialiased traces of
    // alpha 24 or less are not ink.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 24)
                ++count;
    return count;
}

TEST(Icons, TheTableAndTheDrawingsMatchOneToOne)
{
    const QStringList names = tableNames();
    // The set folds equal names together: three entries with one repeated give 2 against 3.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a name is listed twice";

    QStringList missing;
    for (const QString& name : names)
        if (!Icons::hasDrawing(name))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << "no drawing for: " << missing.join(QStringLiteral(", ")).toStdString();

    QStringList unlisted;
    for (const QString& file : QDir(QStringLiteral(":/Icons")).entryList({QStringLiteral("*.svg")})) {
        // Drops the four characters of ".svg", so "xmark.svg" is looked up as "xmark".
        const QString name = file.chopped(4);
        if (!names.contains(name))
            unlisted << name;
    }
    EXPECT_TRUE(unlisted.isEmpty()) << "drawings missing from the table: "
                                    << unlisted.join(QStringLiteral(", ")).toStdString();
}

TEST(Icons, EveryToolAndThemeModeSymbolIsInTheTable)
{
    const QStringList names = tableNames();
    for (AnnotationTool tool : AnnotationTools::allCases)
        EXPECT_TRUE(names.contains(sfSymbol(tool))) << sfSymbol(tool).toStdString();
    for (AppThemeMode mode : AppThemeModes::allCases)
        EXPECT_TRUE(names.contains(sfSymbol(mode))) << sfSymbol(mode).toStdString();
}

TEST(Icons, EveryDrawingParsesAndStaysInsideItsSquare)
{
    for (const QString& name : tableNames()) {
        SCOPED_TRACE(name.toStdString());
        QSvgRenderer renderer(svgPath(name));
        // An assertion ends the whole test, so the names after the first drawing that does not
        // parse are not looked at.
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 24, 24));

        // Drawn onto the middle of a canvas three times its size: ink outside the middle square
        // would be cut off on a button.
        constexpr int size = 32;
        QImage canvas(3 * size, 3 * size, QImage::Format_ARGB32);
        // A QImage made from a size starts with undefined pixels, which would count as ink.
        canvas.fill(Qt::transparent);
        {
            // The inner block ends the painter before the canvas is read.
            QPainter painter(&canvas);
            renderer.render(&painter, QRectF(size, size, size, size));
        }
        const QRect square(size, size, size, size);
        // The count for the whole canvas includes the square, so the difference is the ink outside
        // it.
        EXPECT_EQ(inkedPixels(canvas, canvas.rect()) - inkedPixels(canvas, square), 0);
    }
}

TEST(Icons, EveryIconRendersVisiblyInTheAskedColourAtSmallAndLargeSizes)
{
    const QColor colour(200, 40, 90);
    for (const QString& name : tableNames()) {
        for (int size : {16, 32}) {
            SCOPED_TRACE((name + QStringLiteral(" at ") + QString::number(size)).toStdString());
            const QImage image = iconImage(name, size, colour);
            ASSERT_EQ(image.size(), QSize(size, size));
            // Even the thinnest drawing inks a twenty-fifth of the square, and none inks all of it.
            const int ink = inkedPixels(image, image.rect());
            // Integer division: more than 10 of 256 pixels at size 16, more than 40 of 1024 at
            // size 32.
            EXPECT_GT(ink, size * size / 25);
            EXPECT_LT(ink, size * size);
            int offColour = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Where colour is stored multiplied by alpha, faint pixels give it back
                    // coarsely: one stored step is about 13 at alpha 20 but about 4 at 65, where
                    // rounding by half a step stays within the tolerance of 3.
                    if (qAlpha(pixel) > 64
                        && (qAbs(qRed(pixel) - 200) > 3 || qAbs(qGreen(pixel) - 40) > 3 || qAbs(qBlue(pixel) - 90) > 3))
                        ++offColour;
                }
            EXPECT_EQ(offColour, 0);
        }
    }
}

TEST(Icons, RendersAtTheDevicePixelRatio)
{
    const QPixmap pixmap = Icons::named(QStringLiteral("xmark"), 16, Qt::black, 2.0);
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(16, 16));
}

TEST(Icons, RepeatedLookupsComeFromTheCacheAndEachKeyPartCounts)
{
    const QString name = QStringLiteral("gearshape");
    const QPixmap first = Icons::named(name, 16, Qt::black, 1.0);
    // Copies of a pixmap share their cacheKey and a new rendering gets another, so equal keys mean
    // that nothing was drawn again. The lines below change one part of the request at a time.
    EXPECT_EQ(Icons::named(name, 16, Qt::black, 1.0).cacheKey(), first.cacheKey());
    EXPECT_NE(Icons::named(name, 16, Qt::white, 1.0).cacheKey(), first.cacheKey());
    // Differs from black in alpha only: a lookup that left alpha out would hand back the opaque
    // icon.
    EXPECT_NE(Icons::named(name, 16, QColor(0, 0, 0, 128), 1.0).cacheKey(), first.cacheKey());
    EXPECT_NE(Icons::named(name, 16, Qt::black, 2.0).cacheKey(), first.cacheKey());
    EXPECT_EQ(Icons::named(name, 20, Qt::black, 1.0).size(), QSize(20, 20));
}

TEST(Icons, ANameWithoutADrawingShowsThePlaceholder)
{
    const test::ExpectQtWarning reported(QStringLiteral("Icons: no drawing for symbol"));
    const QImage placeholder = iconImage(QStringLiteral("no.such.symbol"), 32);
    EXPECT_GT(inkedPixels(placeholder, placeholder.rect()), 32 * 32 / 10);
    // Names have to match exactly. The path with ".." would lead back to a real drawing if it were
    // simply joined to the folder, and the capitals differ from a listed name in case only.
    for (const QString& name : {QStringLiteral("no.such.symbol"), QString(), QStringLiteral("../Icons/xmark"),
                                QStringLiteral("Icons/xmark"), QStringLiteral("XMARK")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(Icons::hasDrawing(name));
        EXPECT_EQ(iconImage(name, 32), placeholder);
    }
    // Without this, the comparisons above would also hold if every name gave the placeholder.
    EXPECT_NE(iconImage(QStringLiteral("xmark"), 32), placeholder);
    EXPECT_TRUE(Icons::named(QStringLiteral("xmark"), 0, Qt::black).isNull());
}

// A sheet of every icon for a person to judge: the 16 px rendering at 1x and blown up to show
// its pixels, the 32 px one, and the 16 px one tinted white on a dark ground.
TEST(Icons, ContactSheet)
{
    const test::ExpectQtWarning reported(QStringLiteral("Icons: no drawing for symbol"));
    const QStringList names = tableNames() << QStringLiteral("no.such.symbol");
    constexpr int columns = 3;
    constexpr int cellWidth = 360;
    constexpr int cellHeight = 60;
    // Rounds up so that a last row that is not full still gets its height: 7 names give (7 + 2) /
    // 3 = 3 rows.
    const int rows = (names.size() + columns - 1) / columns;
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32);
    sheet.fill(QColor(250, 248, 246));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (int i = 0; i < names.size(); ++i) {
        // Fills row by row: index 4 goes to column 1 of row 1, at (360, 60).
        const QPoint origin((i % columns) * cellWidth, (i / columns) * cellHeight);
        const QImage small = iconImage(names[i], 16);
        painter.drawImage(origin + QPoint(8, 22), small);
        // Three times 16, so each pixel becomes a 3 by 3 block.
        painter.drawImage(QRect(origin + QPoint(32, 6), QSize(48, 48)), small);
        painter.drawImage(origin + QPoint(88, 14), iconImage(names[i], 32));
        painter.fillRect(QRect(origin + QPoint(128, 14), QSize(32, 32)), QColor(40, 30, 48));
        painter.drawImage(origin + QPoint(136, 22), iconImage(names[i], 16, Qt::white));
        painter.setPen(QColor(60, 50, 70));
        painter.drawText(QRect(origin + QPoint(168, 0), QSize(cellWidth - 172, cellHeight)),
                         Qt::AlignVCenter | Qt::AlignLeft, names[i]);
    }
    painter.end();
    test::saveForInspection(sheet, QStringLiteral("icons-contact-sheet"));
    EXPECT_TRUE(QFile::exists(test::outputDir() + QStringLiteral("/icons-contact-sheet.png")));
}

} // namespace
} // namespace quillora
