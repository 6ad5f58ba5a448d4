// What the list shows without opening a capture: the thumbnail, the comment digest and titles.
#include "LibraryFixture.h"

#include "Localization/LocalizationManager.h"
#include "Rendering/AnnotationRenderer.h"
#include "Storage/CaptureDigest.h"
#include "Storage/CaptureThumbnail.h"
#include "Storage/CaptureTitles.h"
#include "Support/GrabFixture.h"

#include <QLocale>

#include <ctime>

using namespace quillora;
using namespace quillora::test;

namespace {

// The thumbnail as a whole rendering gives it: flatten everything, cut, scale.
QImage referenceThumbnail(const QImage& base, const AnnotationDocumentState& state, double scale)
{
    // When the renderer returns no image, the unmarked base takes its place.
    const std::optional<QImage> flattened = AnnotationRenderer::render(base, state, scale);
    const QImage image = flattened ? *flattened : base;
    // The cut comes before the scaling. An image of 300 by 1500 keeps its top 300 by 375 and
    // shrinks to 256 by 320; scaled whole, it would become 64 by 320.
    const QSize kept = CaptureThumbnail::keptSize(image.size());
    const QImage top = image.copy(QRect(QPoint(0, 0), kept));
    const QSize target = CaptureThumbnail::targetSize(kept);
    const QImage scaled = target == kept ? top : top.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // QImage's comparison also looks at the pixel format, so the result is brought to one fixed
    // format.
    return scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

AnnotationItem rectangle(const Rect& rect, ColorRGBA color)
{
    return AnnotationItem(AnnotationKind(AnnotationKind::Rectangle{rect, 4}), AnnotationStyle(color, 6));
}

AnnotationItem arrow(Point from, Point to)
{
    return AnnotationItem(AnnotationKind(AnnotationKind::Arrow{from, to, std::nullopt}),
                          AnnotationStyle(NamedColor::red, 5));
}

AnnotationItem spotlight(const Rect& rect)
{
    return AnnotationItem(AnnotationKind(AnnotationKind::Spotlight{rect, true, 0.5}));
}

AnnotationItem redaction(const Rect& rect, RedactMode mode)
{
    return AnnotationItem(AnnotationKind(AnnotationKind::Redact{rect, mode}));
}

AnnotationItem text(Point origin, const QString& content)
{
    return AnnotationItem(AnnotationKind(AnnotationKind::Text{origin, content}));
}

} // namespace

TEST(CaptureThumbnail, SizesKeepTheTopOfTallCapturesAndShrinkTo320)
{
    struct Case {
        QSize image, kept, thumbnail;
    };
    // A height of more than twice the width is cut to 1.25 times the width: 2000 rows at width
    // 1000 stay, 2001 become 1250. The longer side then shrinks to 320 and is never enlarged.
    // Sizes are rounded: 2 by 5 keeps 2.5 rows, so 3, and 3000 by 1000 gives 106.67, so 107. A
    // side never falls to 0: 2000 by 1 would give 0.16 rows and gets 1.
    const Case cases[] = {
        {{1000, 3000}, {1000, 1250}, {256, 320}},
        {{1000, 2000}, {1000, 2000}, {160, 320}},
        {{1000, 2001}, {1000, 1250}, {256, 320}},
        {{3000, 1000}, {3000, 1000}, {320, 107}},
        {{200, 100}, {200, 100}, {200, 100}},
        {{2000, 1}, {2000, 1}, {320, 1}},
        {{1, 2000}, {1, 1}, {1, 1}},
        {{320, 320}, {320, 320}, {320, 320}},
        {{2, 5}, {2, 3}, {2, 3}},
    };
    for (const Case& c : cases) {
        const QSize kept = CaptureThumbnail::keptSize(c.image);
        EXPECT_EQ(kept, c.kept) << c.image.width() << "x" << c.image.height();
        EXPECT_EQ(CaptureThumbnail::targetSize(kept), c.thumbnail) << c.image.width() << "x" << c.image.height();
    }
    // The finished images must have the sizes the two functions announce: one that is cut, one
    // whose height is held at 1. A null image gives a null thumbnail.
    EXPECT_EQ(CaptureThumbnail::render(sampleImage(1000, 3000), {}, 1).size(), QSize(256, 320));
    EXPECT_EQ(CaptureThumbnail::render(sampleImage(2000, 1), {}, 1).size(), QSize(320, 1));
    EXPECT_TRUE(CaptureThumbnail::render(QImage(), {}, 1).isNull());
}

// Compares the thumbnail with the reference above pixel for pixel, without tolerance. Leaving out
// what lies below the cut must not change anything above it.
TEST(CaptureThumbnail, RenderingOnlyTheKeptPartGivesTheSamePixels)
{
    // At scale 1 the tall base keeps 375 rows. The arrow runs from 400 up to 40 and so crosses the
    // cut, while the pixelated area starting at 420 lies wholly below it.
    AnnotationDocumentState annotated = stateWith({
        rectangle(Rect(10, 10, 200, 120), NamedColor::blue),
        arrow(Point(30, 400), Point(300, 40)),
        spotlight(Rect(50, 50, 120, 90)),
        redaction(Rect(100, 200, 90, 60), RedactMode::blur),
        redaction(Rect(20, 420, 80, 40), RedactMode::pixelate),
        pin(120, 300, QStringLiteral("note")),
        text(Point(40, 460), QStringLiteral("Text on the cut")),
    });
    AnnotationDocumentState withMargins = annotated;
    // The margins are fractions, so they do not fall on whole pixels: 13.5 becomes 20.25 at scale
    // 1.5. Both ways of drawing have to round alike.
    withMargins.canvasExpansion = CanvasExpansion(13.5, 7.25, 20, 3, CanvasExpansionFill::dark);
    AnnotationDocumentState cropped = withMargins;
    // This crop has fractional edges, starts left of the origin and applies on top of the margins,
    // as the state is copied from withMargins. The next two start from annotated and have no
    // margins.
    cropped.cropRect = Rect(-3.3, 5.7, 250.6, 900);
    AnnotationDocumentState tinyCrop = annotated;
    tinyCrop.cropRect = Rect(10, 10, 3, 3);
    AnnotationDocumentState offCanvasCrop = annotated;
    // Reaches past the 300 by 1500 base on all four sides: from -50 to 350 across and from -80 to
    // 1920 down.
    offCanvasCrop.cropRect = Rect(-50, -80, 400, 2000);

    const QImage tall = sampleImage(300, 1500);
    // The same picture without an alpha channel, so that both kinds of source format are compared.
    // The wide base is lower than twice its width and is not cut when drawn whole.
    const QImage tallOpaque = tall.convertToFormat(QImage::Format_RGB32);
    const QImage wide = sampleImage(600, 300, qRgba(20, 200, 20, 255));
    for (const AnnotationDocumentState* state : {&annotated, &withMargins, &cropped, &tinyCrop, &offCanvasCrop})
        for (double scale : {1.0, 2.0, 1.5})
            for (const QImage* base : std::initializer_list<const QImage*>{&tall, &tallOpaque, &wide}) {
                const QImage thumbnail = CaptureThumbnail::render(*base, *state, scale);
                const QImage reference = referenceThumbnail(*base, *state, scale);
                EXPECT_EQ(thumbnail, reference)
                    << "scale " << scale << " size " << base->width() << "x" << base->height();
            }
    // Plain documents skip the renderer: still the same pixels.
    for (const QImage* base : std::initializer_list<const QImage*>{&tall, &tallOpaque, &wide})
        EXPECT_EQ(CaptureThumbnail::render(*base, {}, 2), referenceThumbnail(*base, {}, 2));

    // Equal pixels would also come out if neither side drew any annotation; the inequality below
    // rules that out.
    const QImage plain = CaptureThumbnail::render(wide, {}, 1);
    const QImage marked = CaptureThumbnail::render(wide, annotated, 1);
    saveForInspection(marked, QStringLiteral("library-thumbnail-annotated"));
    EXPECT_NE(plain, marked);
    EXPECT_EQ(CaptureThumbnail::render(tall, cropped, 2).size(), referenceThumbnail(tall, cropped, 2).size());
}

TEST(CaptureDigest, CountsPinsAndKeepsTrimmedNonEmptyComments)
{
    // Four annotations, three of them pins, and one comment left once the blank ones are dropped.
    // Trimming takes only the ends: the line break between the two words stays.
    const CaptureDigest three = CaptureDigest::extract(stateWith({
        pin(1, 1, QString()),
        rectangle(Rect(0, 0, 5, 5), NamedColor::red),
        pin(2, 2, QStringLiteral("   \t ")),
        pin(3, 3, QStringLiteral("\n word\nsecond \n")),
    }));
    EXPECT_EQ(three, (CaptureDigest{4, 3, 1, QStringLiteral("word\nsecond"), QStringLiteral("word\nsecond")}));

    // Two comments tell the last two fields apart: one holds the first comment, the other all of
    // them joined by a space. Turning comments off in the numbering options changes neither the
    // counts nor the texts.
    AnnotationDocumentState hidden = stateWith({pin(1, 1, QStringLiteral(" a ")), pin(2, 2, QStringLiteral("b c"))});
    hidden.numberingOptions.includeComments = false;
    EXPECT_EQ(CaptureDigest::extract(hidden), (CaptureDigest{2, 2, 2, QStringLiteral("a"), QStringLiteral("a b c")}));

    EXPECT_EQ(CaptureDigest::extract(stateWith({arrow(Point(0, 0), Point(5, 5))})), (CaptureDigest{1, 0, 0, {}, {}}));
    EXPECT_EQ(CaptureDigest::extract({}), CaptureDigest());
}

// Fixes the time zone, the default locale and the interface language, all of which hold for the
// whole process. SetUp saves the first two before changing them, and TearDown puts them back so
// that later tests do not inherit them.
class CaptureTitlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedTz = qgetenv("TZ");
        // qgetenv returns an empty array both for an unset variable and for an empty one. This
        // flag tells them apart, so that TearDown removes TZ where it was not set.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read the changed TZ; TearDown needs the same call after restoring
        // it.
        tzset();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(AppLanguage::en));
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
        QLocale::setDefault(m_savedLocale);
        // The language is not saved beforehand, so English is what the next test finds.
        LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(AppLanguage::en));
    }

private:
    QByteArray m_savedTz;
    bool m_hadTz = false;
    QLocale m_savedLocale;
};

TEST_F(CaptureTitlesTest, DefaultTitleUsesLocalTimeAndTheActiveLanguage)
{
    struct Case {
        QDateTime moment;
        AppLanguage language;
        const char* title;
    };
    // The 900 milliseconds in the first row are dropped, not rounded up to second 8. In the second
    // row 22:30 UTC is already 00:30 on the next day in Berlin, so the date has to come from local
    // time as well.
    const Case cases[] = {
        // Berlin is an hour ahead of UTC in winter, two hours in summer. The date and the time are
        // written as the interface language writes them, not as the German desktop locale does.
        {utcTime(2024, 3, 3, 8, 5, 7, 900), AppLanguage::en, "Screenshot 3/3/24 9:05:07 AM"},
        {utcTime(2024, 7, 14, 22, 30, 0), AppLanguage::en, "Screenshot 7/15/24 12:30:00 AM"},
        {utcTime(2024, 3, 3, 8, 5, 7), AppLanguage::ru, "Снимок 03.03.2024 09:05:07"},
        {utcTime(2024, 3, 3, 8, 5, 7), AppLanguage::de, "Bildschirmfoto 03.03.24 09:05:07"},
    };
    for (const Case& c : cases) {
        LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(c.language));
        EXPECT_EQ(CaptureTitles::defaultTitle(c.moment), QString::fromUtf8(c.title));
    }
}

TEST_F(CaptureTitlesTest, CopyTitlesAddTheSuffixEachTime)
{
    const QString first = CaptureTitles::copyTitle(QStringLiteral("Screenshot 03.03 09:05:07"));
    EXPECT_EQ(first, QStringLiteral("Screenshot 03.03 09:05:07 (copy)"));
    // The suffix is added without looking for an earlier one, so copies of copies pile it up.
    EXPECT_EQ(CaptureTitles::copyTitle(first), QStringLiteral("Screenshot 03.03 09:05:07 (copy) (copy)"));
    EXPECT_EQ(CaptureTitles::copyTitle(QString()), QStringLiteral(" (copy)"));
    // A title that looks like a placeholder is taken as plain text and not filled in again.
    EXPECT_EQ(CaptureTitles::copyTitle(QStringLiteral("{title}")), QStringLiteral("{title} (copy)"));

    // The store gets a fixed clock, which makes the default title predictable. That title is used
    // because the save below passes no title.
    auto store = std::make_unique<CaptureLibraryStore>(sandboxRoot() + QStringLiteral("/titles-library"),
                                                       [] { return utcTime(2024, 3, 3, 8, 5, 7); });
    const Expected<CaptureItem> saved = store->saveNewCapture(sampleImage(8, 8), 1, std::nullopt, {});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, QStringLiteral("Screenshot 3/3/24 9:05:07 AM"));
    const Expected<std::optional<CaptureItem>> copy = store->duplicateCapture(saved->id);
    // Two checks: the first that no error came back, the second that a copy was made.
    ASSERT_TRUE(copy && *copy);
    EXPECT_EQ((*copy)->title, QStringLiteral("Screenshot 3/3/24 9:05:07 AM (copy)"));
}

TEST_F(LibraryTest, ThumbnailOfAGrabWithItsFourthByteZeroIsOpaqueAndShowsTheCapture)
{
    // A 24-bit root grab: the pixels are RGB32 whose padding byte is 0, not 0xFF.
    const QImage grab = zeroPaddedGrab(640, 360);
    // Halving 640 by 360 gives the thumbnail size. The conversion comes first because it makes the
    // pixels of an RGB32 image opaque, whatever their fourth byte holds.
    const QImage reference = grab.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                 .scaled(320, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // At scale 2 the grab is 320 points wide, the same as the thumbnail, so points and thumbnail
    // pixels coincide. The rectangle starts at 250, 150 and the compared part ends at 240, 140,
    // which leaves ten pixels for its outline.
    const struct {
        const char* name;
        AnnotationDocumentState state;
        // The rectangle lies outside the compared part.
        QRect compared;
    } cases[] = {
        {"plain", {}, QRect(0, 0, 320, 180)},
        {"annotated", stateWith({rectangle(Rect(250, 150, 60, 20), NamedColor::blue)}), QRect(0, 0, 240, 140)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CaptureLibraryStore> store = openStore();
        const Expected<CaptureItem> item = store->saveNewCapture(grab, 2, QStringLiteral("Grab"), c.state);
        ASSERT_TRUE(item);
        // Reads the file on disk directly, not through the store, so the stored pixels themselves
        // are checked.
        const QImage stored(store->thumbnailURL(item->id));
        ASSERT_EQ(stored.size(), QSize(320, 180));
        const QImage thumbnail = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Counting gives one failure with a total instead of up to 57600 separate ones.
        int transparent = 0;
        for (int y = 0; y < thumbnail.height(); ++y)
            for (int x = 0; x < thumbnail.width(); ++x)
                transparent += qAlpha(thumbnail.pixel(x, y)) != 255;
        EXPECT_EQ(transparent, 0);
        // A largest difference of 2 is accepted here, where the tests without a store ask for
        // identical pixels.
        EXPECT_LE(difference(thumbnail.copy(c.compared), reference.copy(c.compared)).largest, 2);
        saveForInspection(thumbnail, QStringLiteral("library-thumbnail-of-grab-") + c.name);
    }
}
