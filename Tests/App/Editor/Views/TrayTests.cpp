/*
 * Checks the capture tray from its rules up to its drawn cards. The first tests cover pure
 * decisions: sizes per interface scale, badges, context menu entries and how a caption is
 * shortened to fit. The later ones use the fixture's session and library to drive a real tray with
 * clicks and typed text, follow thumbnails from file through cache to paint, and inspect the files
 * a drag hands out. Some tests also save pictures for viewing by eye. Tests that switch the
 * language change a shared manager and must put the old preference back at their end.
 */
#include "ViewsFixture.h"

#include "Editor/PreviewBar/CollapsedTrayBar.h"
#include "Editor/Tray/CaptureTrayView.h"
#include "Editor/Tray/TrayCardDelegate.h"
#include "Editor/Tray/TrayDragOut.h"
#include "Editor/Tray/TrayListModel.h"
#include "Editor/Tray/TrayListView.h"
#include "Editor/Tray/TrayRules.h"
#include "Editor/Tray/TrayThumbnailCache.h"
#include "Localization/LocalizationManager.h"
#include "Localization/NumberFormat.h"
#include "Platform/PrivateTemporaryFolder.h"
#include "Storage/CaptureTitles.h"
#include "Storage/MissingThumbnails.h"
#include "Support/GrabFixture.h"
#include "Theme/QuilTextStyle.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace quillora::test {
namespace {

// Makes a capture entry without a library behind it, at scale 2 and titled "Shot". The pin count
// fills two neighbouring fields, and the first comment's text is set only when there is a comment,
// which the caption test relies on.
CaptureItem itemWith(std::int64_t width, std::int64_t height, bool pinned, std::int64_t pins, std::int64_t comments)
{
    return CaptureItem(QUuid::createUuid(), {}, {}, QStringLiteral("Shot"), width, height, 2, pinned, pins, pins,
                       comments, comments > 0 ? QStringLiteral("first comment") : QString(), {});
}

// The sizes follow the interface scale less than proportionally. At 1.5 a card is 170 wide, not
// 136 x 1.5 = 204, and at 0.85 it is 128 instead of about 116.
TEST(TrayRulesTest, ScaledSizesAtTheThreeScales)
{
    struct Row {
        double scale;
        TraySizes expected;
    };
    for (const Row& row :
         {Row{0.85, {117, 209, 128, 70}}, Row{1.0, {124, 220, 136, 74}}, Row{1.5, {159, 275, 170, 90}}}) {
        const TraySizes sizes = traySizes(row.scale);
        // The four sizes are compared one by one, so a failure names the size that is off.
        EXPECT_EQ(sizes.listHeight, row.expected.listHeight) << row.scale;
        EXPECT_EQ(sizes.searchWidth, row.expected.searchWidth) << row.scale;
        EXPECT_EQ(sizes.cardWidth, row.expected.cardWidth) << row.scale;
        EXPECT_EQ(sizes.thumbnailHeight, row.expected.thumbnailHeight) << row.scale;
    }
}

TEST(TrayRulesTest, BadgeDecisions)
{
    struct Row {
        const char* what;
        CaptureItem item;
        // In the rows below the four values stand for tall, pinned, the comment count and the pin
        // count; empty braces mean that no such count is shown.
        TrayBadges expected;
    };
    const Row rows[] = {
        {"one comment, three pins: comment badge only", itemWith(100, 100, false, 3, 1), {false, false, 1, {}}},
        {"three pins, no comment: pin count", itemWith(100, 100, false, 3, 0), {false, false, {}, 3}},
        {"neither: no count badge", itemWith(100, 100, false, 0, 0), {}},
        {"exactly twice as tall: not tall", itemWith(100, 200, false, 0, 0), {}},
        {"one pixel taller: tall", itemWith(100, 201, false, 0, 0), {true, false, {}, {}}},
        {"pinned", itemWith(100, 100, true, 0, 0), {false, true, {}, {}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(trayBadges(row.item), row.expected) << row.what;
}

// What the badges show: the pin count is "#3" with no symbol, unlike the pinned badge's pin.
TEST(TrayRulesTest, BadgeFacesLeftToRight)
{
    using Face = TrayBadgeFace;
    // A face is a kind, a symbol name and a text, either of which may be empty. The pinned badge
    // has a symbol and no text, and two rows below share it.
    const Face pinned{TrayBadgeKind::pinned, QStringLiteral("pin.fill"), QString()};
    struct Row {
        const char* what;
        CaptureItem item;
        QList<Face> expected;
    };
    // The order from the left is tall, pinned, then one count. Comments take the place of the pin
    // count: the capture with three pins and two comments shows "2" and no "#3".
    const Row rows[] = {
        {"three pins", itemWith(100, 100, false, 3, 0), {{TrayBadgeKind::pinCount, QString(), QStringLiteral("#3")}}},
        {"pinned, twelve pins",
         itemWith(100, 100, true, 12, 0),
         {pinned, {TrayBadgeKind::pinCount, QString(), QStringLiteral("#12")}}},
        {"tall, pinned, two comments",
         itemWith(100, 300, true, 3, 2),
         {{TrayBadgeKind::tall, QStringLiteral("arrow.up.and.down"), QString()},
          pinned,
          {TrayBadgeKind::comments, QStringLiteral("text.bubble.fill"), QStringLiteral("2")}}},
        {"nothing to show", itemWith(100, 100, false, 0, 0), {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(trayBadgeFaces(trayBadges(row.item)), row.expected) << row.what;
}

TEST(TrayRulesTest, ContextMenuFollowsCommentsAndPinning)
{
    // Reduces the menu to its titles. An entry without a title is a separator and shows up as
    // nullopt, so the comparison covers the grouping as well as the order.
    auto titles = [](const CaptureItem& item) {
        QList<std::optional<L10nKey>> keys;
        for (const TrayMenuEntry& entry : trayContextMenu(item))
            keys.append(entry.title);
        return keys;
    };
    const QList<std::optional<L10nKey>> plain{L10nKey::trayContextCopyCard,
                                              L10nKey::trayContextCopyRich,
                                              L10nKey::trayContextCopyImage,
                                              std::nullopt,
                                              L10nKey::trayContextPin,
                                              L10nKey::trayContextDuplicate,
                                              std::nullopt,
                                              L10nKey::trayContextDelete};
    // Two pins without a comment are not enough for the entry that copies comments; it depends on
    // the comment count.
    EXPECT_EQ(titles(itemWith(10, 10, false, 2, 0)), plain);
    const QList<std::optional<L10nKey>> commentedPinned{L10nKey::trayContextCopyCard,
                                                        L10nKey::trayContextCopyRich,
                                                        L10nKey::trayContextCopyImage,
                                                        L10nKey::trayContextCopyComments,
                                                        std::nullopt,
                                                        L10nKey::trayContextUnpin,
                                                        L10nKey::trayContextDuplicate,
                                                        std::nullopt,
                                                        L10nKey::trayContextDelete};
    EXPECT_EQ(titles(itemWith(10, 10, true, 2, 1)), commentedPinned);
    // Deleting comes last and is the entry marked as destructive.
    EXPECT_TRUE(trayContextMenu(itemWith(10, 10, false, 0, 0)).constLast().destructive);
}

TEST(TrayRulesTest, DragOutModeAndCaption)
{
    // A drag hands over an image file, so the mode that copies only comments falls back to the
    // card, which shows them in the picture. The other modes pass through unchanged.
    EXPECT_EQ(dragOutCopyMode(CopyMode::commentsOnly), CopyMode::bakedCard);
    for (CopyMode mode : {CopyMode::bakedCard, CopyMode::richPaste, CopyMode::twoStepPaste, CopyMode::imageOnly})
        EXPECT_EQ(dragOutCopyMode(mode), mode);
    // The caption is the first comment when there is one, otherwise the title.
    EXPECT_EQ(trayCardCaption(itemWith(1, 1, false, 1, 1)), QStringLiteral("first comment"));
    EXPECT_EQ(trayCardCaption(itemWith(1, 1, false, 1, 0)), QStringLiteral("Shot"));
}

// Two captures differ mostly in their time: a caption too long for the card keeps its date and time
// whole and gives up the words before them, from the end, never half a word ("Scre…" read as
// another word); with less room than a card has, the time alone. One without a time keeps whole
// words of its start and end. Widths: one unit per character.
TEST(TrayRulesTest, ACutCaptionKeepsItsDateAndTime)
{
    // Counting characters in place of a font's widths makes the room a plain number of characters,
    // so the rows can be checked by hand.
    const auto chars = [](const QString& text) { return double(text.size()); };
    // The first caption has 25 characters. In 20 or 16 the ellipsis with date and time fits, at 1
    // + 14 = 15; in 12 only the ellipsis and the time do, at 9. With two lines of 16, "Screenshot
    // 04.03" fills the first line exactly and nothing is cut.
    const struct {
        const char* caption;
        double room;
        int lines;
        std::vector<const char*> shown;
    } rows[] = {
        {"Screenshot 04.03 09:05:07", 30, 1, {"Screenshot 04.03 09:05:07"}},
        {"Screenshot 04.03 09:05:07", 20, 1, {"…04.03 09:05:07"}},
        {"Screenshot 04.03 09:05:07", 16, 1, {"…04.03 09:05:07"}},
        {"Screenshot 04.03 09:05:07", 12, 1, {"…09:05:07"}},
        {"Screenshot 04.03 09:05:07", 16, 2, {"Screenshot 04.03", "09:05:07"}},
        {"Bildschirmfoto 04.03 09:05:07 (Kopie)", 30, 1, {"…04.03 09:05:07 (Kopie)"}},
        {"Снимок экрана 24.12.2026 16:55:30", 20, 1, {"…24.12.2026 16:55:30"}},
        {"Снимок экрана 24.12.2026 16:55:30", 20, 2, {"Снимок экрана", "24.12.2026 16:55:30"}},
        {"Снимок экрана 24.12.2026 16:55:30", 12, 2, {"…24.12.2026", "16:55:30"}},
        // The languages' own short dates, whole or not at all: 12/24/26, 2026/12/24; PM stays
        // with its time.
        {"Screenshot 12/24/26 9:09:14 PM", 20, 1, {"…12/24/26 9:09:14 PM"}},
        {"Screenshot 12/24/26 9:09:14 PM", 16, 1, {"…9:09:14 PM"}},
        {"Screenshot 12/24/26 9:09:14 PM", 12, 2, {"…12/24/26", "9:09:14 PM"}},
        {"截图 2026/12/24 21:09:14", 20, 1, {"…2026/12/24 21:09:14"}},
        {"截图 2026/12/24 21:09:14", 10, 1, {"…21:09:14"}},
        {"Firefox — Checkout 14:32", 15, 1, {"Firefox… 14:32"}},
        {"Firefox — Checkout 14:32", 21, 1, {"Firefox —… 14:32"}},
        // Without a time: whole words at both ends, no "Change t…Publish".
        {"Change the header and Publish", 16, 1, {"Change…Publish"}},
        {"Change the header and Publish", 16, 2, {"Change the", "header…Publish"}},
        {"A window title without any time", 15, 1, {"A window title…"}},
        {"09:05:07 first", 10, 1, {"09:05:07…"}},
        // A word wider than the line is the one thing cut.
        {"Screenshot 04.03 09:05:07", 6, 1, {"Scr…07"}},
        {"Supercalifragilistic", 10, 2, {"Super…stic"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.caption << " in " << row.lines << " x " << row.room);
        // The table holds UTF-8 literals, so both the caption and the expected lines are decoded
        // explicitly before they are compared.
        const QStringList shown = fittedTrayCaption(QString::fromUtf8(row.caption), row.room, row.lines, chars);
        QStringList expected;
        for (const char* line : row.shown)
            expected << QString::fromUtf8(line);
        EXPECT_EQ(shown, expected);
        EXPECT_LE(shown.size(), row.lines);
        // Checked apart from the expected text, so a row whose expectation is itself too wide
        // fails too. The Cyrillic and Chinese letters and the ellipsis used here take one unit
        // each in a QString, so size() equals the character count.
        for (const QString& line : shown)
            EXPECT_LE(line.size(), row.room);
    }
}

// What the tray shows of each language's default title, measured with the card's own fonts at its
// width: the whole date and time, and no word cut, for the card at rest (regular) and the open
// capture's (semibold), at every interface scale.
TEST(TrayRulesTest, EveryLanguagesDefaultTitleKeepsItsDateAndTimeOnTheCard)
{
    // The language manager is shared by the whole process. The preference is remembered here and
    // restored at the end; a return in between would leave the following tests in the last
    // language tried.
    LocalizationManager& languages = LocalizationManager::shared();
    const AppLanguagePreference before = languages.preference();
    const QDateTime moment(QDate(2026, 12, 25), QTime(19, 26, 29));
    for (const AppLanguage language : AppLanguages::allCases) {
        languages.applyPreference(AppLanguagePreference::specific(language));
        const QString title = CaptureTitles::defaultTitle(moment);
        // The stamp comes from the formatter itself instead of a literal per language, so the test
        // follows each language's own date and time format.
        const QString stamp = NumberFormat::dateTime(moment);
        // simplified() turns any run of white space, no-break spaces included, into one plain
        // space. Title and stamp go through it alike, so a special space inside a language's time
        // format cannot upset the comparison.
        const QStringList words = title.simplified().split(u' ');
        for (const double scale : {0.85, 1.0, 1.5, 2.0}) {
            for (const FontWeight weight : {FontWeight::regular, FontWeight::semibold}) {
                // The weight is part of the loop because semibold text is usually wider than
                // regular, so a title that just fits at rest may need cutting on the open card.
                const QFontMetricsF metrics(quilFont(QuilTextStyle::caption, weight, FontDesign::standard, scale));
                const double room = traySizes(scale).cardWidth;
                const QStringList shown = fittedTrayCaption(
                    title, room, 2, [&](const QString& text) { return metrics.horizontalAdvance(text); });
                SCOPED_TRACE(::testing::Message() << rawValue(language).toStdString() << " at " << scale << ", weight "
                                                  << int(weight) << ": " << shown.join(u'|').toStdString());
                // Joining the lines with a space undoes the line break and removing the ellipsis
                // undoes the cut mark. The stamp is thus found even when the date ends one line
                // and the time starts the next.
                EXPECT_TRUE(shown.join(u' ').remove(QStringLiteral("…")).contains(stamp.simplified()));
                for (const QString& line : shown) {
                    EXPECT_LE(metrics.horizontalAdvance(line), room);
                    // A shown word, freed of its ellipsis, must be one of the title's words. A cut
                    // like "Scre…" would leave "Scre", which is not in the list.
                    for (const QString& word : line.split(u' '))
                        EXPECT_TRUE(words.contains(QString(word).remove(QStringLiteral("…"))))
                            << "a cut word: " << word.toStdString();
                }
            }
        }
    }
    languages.setPreference(before);
}

TEST_F(ViewsTest, ThumbnailsAreReadOnceUntilTheCaptureIsWrittenAgain)
{
    const CaptureItem item = addCapture(QStringLiteral("One"));
    int reads = 0;
    // The loader counts its calls, so reads tells how often the cache went to the library.
    TrayThumbnailCache cache([&](const QUuid& id) {
        ++reads;
        return library->loadThumbnail(id);
    });
    ASSERT_TRUE(cache.thumbnail(item, QSize(136, 74)).has_value());
    cache.thumbnail(item, QSize(136, 74));
    EXPECT_EQ(reads, 1);
    CaptureItem rewritten = item;
    // A later update time alone marks the capture as written again; id and size stay the same.
    rewritten.updatedAt = item.updatedAt.addSecs(5);
    cache.thumbnail(rewritten, QSize(136, 74));
    cache.thumbnail(rewritten, QSize(170, 90));
    // One read for the first picture, one for the newer update time and one for the larger size.
    // The repeated request added none, so the cache tells entries apart by update time and size as
    // well as by id.
    EXPECT_EQ(reads, 3);
}

// Painting never decodes a capture's whole image: a card without its thumbnail file shows the
// placeholder, the thumbnail is made once off the main thread, and later paints read that file.
TEST_F(ViewsTest, ACardWithoutItsThumbnailShowsThePlaceholderUntilItsThumbnailIsMadeOnce)
{
    const CaptureItem item = addCapture(QStringLiteral("One"));
    const QString thumbnailFile = library->thumbnailURL(item.id);
    // Saving the capture made this file. If it could not be removed, the rest of the test would
    // pass without showing anything, hence the assertion.
    ASSERT_TRUE(QFile::remove(thumbnailFile));
    CaptureTrayView tray(*session);
    tray.resize(1100, tray.sizeHint().height());
    tray.show();
    TrayThumbnailCache& cache = tray.thumbnailCache();
    // The picture size of a card at scale 1. The cache answers per size, so it has to be asked for
    // the size that the card paints.
    const QSize picture(136, 74);

    (void)tray.grab();
    EXPECT_FALSE(cache.thumbnail(item, picture).has_value()) << "the first paint shows the placeholder";
    // Waiting runs the event loop, so results from the background thread can be delivered
    // meanwhile. The 20 seconds are an upper limit, not a pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(thumbnailFile); }, 20000));
    // The file can exist before the work on it has been wound up, so the test also waits until
    // nothing is being made any more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.missingThumbnails().busy(); }, 20000));
    // Delivers events still queued before the next paint, so that the tray has heard about the new
    // thumbnail.
    QApplication::processEvents();
    (void)tray.grab();
    const std::optional<QPixmap> shown = cache.thumbnail(item, picture);
    ASSERT_TRUE(shown.has_value()) << "the made thumbnail is shown";
    EXPECT_EQ(shown->size(), picture);
    (void)tray.grab();
    // The tray has been grabbed three times by now. A count above one would mean that painting
    // asks for the thumbnail again although its file exists.
    EXPECT_EQ(tray.missingThumbnails().attemptCount(), 1) << "made once, and never again from painting";
}

TEST_F(ViewsTest, CardOfAGrabWithItsFourthByteZeroShowsTheCapture)
{
    // A 24-bit root grab: RGB32 pixels whose padding byte is 0.
    const QImage grab = zeroPaddedGrab(640, 360);
    const Expected<CaptureItem> item = library->saveNewCapture(grab, 2, QStringLiteral("Grab"), {});
    ASSERT_TRUE(item);
    // Model, cache and delegate are put together without a view, so the card can be painted
    // straight into an image at a known position.
    TrayListModel model;
    model.setItems({*item});
    TrayThumbnailCache cache([&](const QUuid& id) { return library->loadThumbnail(id); });
    TrayCardDelegate delegate(model, cache);
    QStyleOptionViewItem option;
    option.palette = QuilloraTheme::palette(Appearance::dark);
    // Without a view nobody fills in the option. The delegate's own size hint supplies the
    // rectangle, placed at the origin so that positions in the card equal positions in the image.
    option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, model.index(0)));
    QImage painted(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is filled before anything is painted on it.
    painted.fill(Qt::black);
    {
        // The block ends the painter before the image is read below.
        QPainter painter(&painted);
        delegate.paint(&painter, option, model.index(0));
    }
    saveForInspection(painted, QStringLiteral("tray-card-of-grab"));
    // The picture fills its 136 x 74 block 9 points in and 4 down, cut evenly; its edges carry the
    // border and the rounded clip.
    const QSize block(136, 74);
    // Rebuilds what the card should show. Scaled to cover 136 x 74, the 320 x 180 picture comes
    // out at about 136 x 76, so roughly one row is cut off at the top and one at the bottom. The
    // scaling is done in two steps because smoothing twice gives slightly different pixels from
    // smoothing once.
    const QImage filled = grab.scaled(320, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .scaled(block, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage reference =
        filled.copy(QRect(QPoint((filled.width() - block.width()) / 2, (filled.height() - block.height()) / 2), block));
    // Leaves out 3 pixels on each side, where border and rounded corners would count as
    // differences.
    const QRect inner = QRect(QPoint(0, 0), block).adjusted(3, 3, -3, -3);
    const ImageDifference d = difference(painted.copy(inner.translated(9, 4)), reference.copy(inner));
    // The limits leave room for rounding in the scaling, but not for a picture that is missing,
    // darkened or shifted.
    EXPECT_LE(d.largest, 6);
    EXPECT_LE(d.mean, 2);
}

TEST_F(ViewsTest, EmptyLibraryAndEmptySearchTexts)
{
    // The tray is built on the empty library and kept while captures are added, so the later
    // checks also cover its reaction to changes.
    CaptureTrayView tray(*session);
    auto* empty = child<QLabel>(tray, QStringLiteral("trayEmptyText"));
    auto* body = tray.findChild<QStackedWidget*>();
    EXPECT_EQ(child<QLabel>(tray, QStringLiteral("trayTitle"))->text(), QStringLiteral("Capture Tray (0)"));
    EXPECT_EQ(body->currentWidget(), empty);
    EXPECT_EQ(empty->text(), L10n::t(L10nKey::trayEmptyLibrary));
    for (const char* chip : {"trayChip.all", "trayChip.pinned", "trayChip.withPins"})
        EXPECT_NE(tray.findChild<QToolButton*>(QString::fromLatin1(chip)), nullptr) << chip;
    ASSERT_NE(tray.findChild<QLineEdit*>(QStringLiteral("traySearchField")), nullptr);

    addCapture(QStringLiteral("Alpha"));
    addCapture(QStringLiteral("Beta"));
    EXPECT_EQ(body->currentWidget(), tray.listView());
    // Neither capture is pinned, so the filter leaves no rows. The text must now speak of the
    // search, not of an empty library.
    child<QToolButton>(tray, QStringLiteral("trayChip.pinned"))->click();
    EXPECT_EQ(session->trayFilter(), TrayFilter::pinned);
    EXPECT_EQ(body->currentWidget(), empty);
    EXPECT_EQ(empty->text(), L10n::t(L10nKey::trayEmptySearch));
    // The title counts the library, not the rows that pass the filter: still 2 with none shown.
    EXPECT_EQ(child<QLabel>(tray, QStringLiteral("trayTitle"))->text(), QStringLiteral("Capture Tray (2)"));
}

TEST_F(ViewsTest, TheTraysButtonsNameTheTrayCommandsKeysInTheLanguage)
{
    LocalizationManager& languages = LocalizationManager::shared();
    const AppLanguagePreference before = languages.preference();
    // The expected texts are written out instead of looked up, so a wrong translation or key name
    // is noticed. German calls the key Strg, and the Chinese text uses full-width brackets.
    const struct {
        AppLanguage language;
        const char *collapse, *show;
    } rows[] = {
        {AppLanguage::en, "Collapse tray (Ctrl+T)", "Show Capture Tray (Ctrl+T)"},
        {AppLanguage::de, "Leiste einklappen (Strg+T)", "Aufnahmeleiste anzeigen (Strg+T)"},
        {AppLanguage::zh, "收起截图栏（Ctrl+T）", "显示截图栏（Ctrl+T）"},
        {AppLanguage::ru, "Свернуть панель (Ctrl+T)", "Показать панель снимков (Ctrl+T)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(rawValue(row.language).toStdString());
        // The language is set before the widgets are made, so this covers the texts they are built
        // with, not a change while they are open.
        languages.setPreference(AppLanguagePreference::specific(row.language));
        CaptureTrayView tray(*session);
        CollapsedTrayBar bar(*session);
        EXPECT_EQ(child<QToolButton>(tray, QStringLiteral("trayCollapse"))->toolTip(), QString::fromUtf8(row.collapse));
        EXPECT_EQ(child<QToolButton>(bar, QStringLiteral("collapsedTrayShow"))->toolTip(), QString::fromUtf8(row.show));
        // The accessible name must carry the same words as the tooltip, for users who hear the
        // button instead of pointing at it.
        EXPECT_EQ(child<QToolButton>(bar, QStringLiteral("collapsedTrayShow"))->accessibleName(),
                  QString::fromUtf8(row.show));
    }
    languages.setPreference(before);
}

// The chosen chip carries the highlight as drawn, also after the choice changes: the look
// follows a property that the unchanged style sheet reads.
TEST_F(ViewsTest, TheChosenChipIsTheHighlightedOne)
{
    addCapture(QStringLiteral("Alpha"));
    CaptureTrayView tray(*session);
    tray.resize(900, 200);
    tray.show();
    const QColor input = QuilloraTheme::color(QuilloraTheme::ColorRole::input);
    // A pixel of the chip's capsule above its text.
    auto plain = [&](TrayFilter filter) {
        auto* chip = child<QToolButton>(tray, QStringLiteral("trayChip.") + rawValue(filter));
        const QImage drawn = chip->grab().toImage();
        const QColor pixel = drawn.pixelColor(drawn.width() / 2, 1);
        return std::abs(pixel.red() - input.red()) + std::abs(pixel.green() - input.green())
                   + std::abs(pixel.blue() - input.blue())
               < 12;
    };
    // Pinned comes first and last, so a chip is also chosen again after it lost the highlight.
    // Ending on it gives the picture saved below its name.
    for (TrayFilter chosen : {TrayFilter::pinned, TrayFilter::withPins, TrayFilter::all, TrayFilter::pinned}) {
        child<QToolButton>(tray, QStringLiteral("trayChip.") + rawValue(chosen))->click();
        ASSERT_EQ(session->trayFilter(), chosen);
        // All chips are looked at after each click, so a highlight left behind on the previous
        // chip fails as well.
        for (TrayFilter filter : TrayFilters::allCases)
            EXPECT_EQ(plain(filter), filter != chosen)
                << qPrintable(rawValue(filter)) << " with " << qPrintable(rawValue(chosen)) << " chosen";
    }
    saveForInspection(tray.grab().toImage(), QStringLiteral("tray-chip-pinned-chosen"));
}

TEST_F(ViewsTest, SearchClearButtonShowsOnlyWithText)
{
    addCapture(QStringLiteral("Alpha"));
    addCapture(QStringLiteral("Beta"));
    CaptureTrayView tray(*session);
    // isVisible() is false for any child of a window that is not shown, so without this call the
    // checks for the clear button would say nothing.
    tray.show();
    auto* field = child<QLineEdit>(tray, QStringLiteral("traySearchField"));
    auto* clear = child<QToolButton>(tray, QStringLiteral("traySearchClear"));
    EXPECT_FALSE(clear->isVisible());
    QTest::keyClicks(field, QStringLiteral("alp"));
    EXPECT_EQ(session->traySearchText(), QStringLiteral("alp"));
    EXPECT_TRUE(clear->isVisible());
    // Typing "alp" finds "Alpha", so the search ignores case.
    EXPECT_EQ(tray.listView()->model()->rowCount(), 1);
    // One click has to reset four things together: the session's search text, the field, the
    // button itself and the filtered rows.
    clear->click();
    EXPECT_EQ(session->traySearchText(), QString());
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(tray.listView()->model()->rowCount(), 2);
}

TEST_F(ViewsTest, CollapseClickAndContextMenuActionsGoThroughTheSession)
{
    const CaptureItem older = addCapture(QStringLiteral("Older"));
    addCapture(QStringLiteral("Newer"));
    CaptureTrayView tray(*session);
    tray.resize(900, 200);
    tray.show();
    // The list needs its size and pending layout events handled before visualRect() gives the
    // place where the row is really drawn.
    QApplication::processEvents();
    // Rows are newest first.
    const QRect second = tray.listView()->visualRect(tray.listView()->model()->index(1, 0));
    // The click goes to the viewport because visualRect() is given in the viewport's coordinates.
    QTest::mouseClick(tray.listView()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(session->currentCaptureID(), older.id);

    // Menu actions are addressed by row, so row 1 is the older capture that was just clicked.
    tray.runMenuAction(1, TrayMenuAction::togglePin);
    EXPECT_TRUE(entry(older.id)->isPinned);
    tray.runMenuAction(0, TrayMenuAction::duplicate);
    EXPECT_EQ(library->items().size(), 3);
    // Read after the duplicate was added, since row 0 may now be another entry than before. The
    // removal that follows must hit exactly this one.
    const QUuid first = library->items().constFirst().id;
    tray.runMenuAction(0, TrayMenuAction::remove);
    EXPECT_FALSE(entry(first).has_value());
    EXPECT_EQ(library->items().size(), 2);

    child<QToolButton>(tray, QStringLiteral("trayCollapse"))->click();
    EXPECT_FALSE(session->view().showCaptureTray());
}

TEST_F(ViewsTest, DragOutFileSizesPerCopyModeAndScaleInThePrivateFolder)
{
    // 200 x 100 pixels taken at scale 2, so the 1x export has to be 100 x 50. The pin carries a
    // comment because a card grows only when it has a comment to list.
    const CaptureItem item =
        addCapture(QStringLiteral("Drag"), stateWith({pinAt(40, 40, QStringLiteral("A comment"))}), 200, 100, 2);
    struct Row {
        CopyMode mode;
        ExportScaleMode scale;
        bool taller;
        QSize size;
    };
    for (const Row& row : {Row{CopyMode::imageOnly, ExportScaleMode::retina2x, false, QSize(200, 100)},
                           Row{CopyMode::imageOnly, ExportScaleMode::compact1x, false, QSize(100, 50)},
                           Row{CopyMode::richPaste, ExportScaleMode::compact1x, false, QSize(100, 50)},
                           Row{CopyMode::bakedCard, ExportScaleMode::retina2x, true, QSize(200, 100)},
                           Row{CopyMode::commentsOnly, ExportScaleMode::retina2x, true, QSize(200, 100)}}) {
        // Both settings are changed before the drag data is made, which takes the mode and the
        // scale from the settings.
        settings->setDefaultCopyMode(row.mode);
        settings->setExportScaleMode(row.scale);
        // The caller owns the returned data here, so a smart pointer frees it at the end of each
        // round.
        std::unique_ptr<QMimeData> data(TrayDragOut::mimeData(*library, *settings, item));
        ASSERT_EQ(data->urls().size(), 1);
        const QString path = data->urls().constFirst().toLocalFile();
        const QImage image(path);
        // The card is at least its own minimum width and adds its comment rows below.
        if (row.taller) {
            // The width may equal the capture's, but the height must exceed it, because the
            // comment rows are added below the picture.
            EXPECT_GE(image.width(), row.size.width()) << rawValue(row.mode).toStdString();
            EXPECT_GT(image.height(), row.size.height()) << rawValue(row.mode).toStdString();
        } else {
            EXPECT_EQ(image.size(), row.size) << rawValue(row.mode).toStdString();
        }
        const QFileInfo folder(QFileInfo(path).absolutePath());
        // Both paths pass through QFileInfo, so two spellings of the same folder do not count as
        // different.
        EXPECT_EQ(folder.absoluteFilePath(), QFileInfo(*PrivateTemporaryFolder::path()).absoluteFilePath());
        // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else. None of these
        // bits may be set, so only the owner can reach the exported files.
        EXPECT_EQ(folder.permissions() & 0x0077, QFileDevice::Permissions());
    }
    // A capture the library no longer has: the drag carries no file.
    ASSERT_TRUE(library->deleteCapture(item.id));
    // The item is a copy that outlives the deletion, as it might when a capture vanishes while its
    // card is being dragged.
    std::unique_ptr<QMimeData> none(TrayDragOut::mimeData(*library, *settings, item));
    EXPECT_TRUE(none->urls().isEmpty());
}

TEST_F(ViewsTest, TrayScreenshotsFullAndEmpty)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (double scale : {0.85, 1.5}) {
            // Set up anew for each theme and scale, since the first picture needs an empty library
            // and the previous round left nine captures.
            SetUp();
            const ThemeScope theme(appearance);
            settings->setUiScale(scale);
            const QString suffix = QStringLiteral("%1-%2").arg(themeName(appearance)).arg(scale);
            {
                // The inner block destroys the empty tray before captures are added, so that the
                // second picture comes from a newly built one.
                CaptureTrayView tray(*session);
                photograph(tray, QStringLiteral("tray-empty-") + suffix, 1100);
            }
            // The first three captures bring out the badges: 500 is more than twice 200, so this
            // one is tall; the next two are pinned and commented. The plain ones after them make
            // nine cards, which even at 128 each are wider than the 1100 of the picture.
            addCapture(QStringLiteral("Tall page"), {}, 200, 500);
            const CaptureItem pinned = addCapture(QStringLiteral("Pinned"), stateWith({pinAt(10, 10)}));
            ASSERT_TRUE(library->togglePin(pinned.id));
            addCapture(QStringLiteral("Commented"), stateWith({pinAt(10, 10, QStringLiteral("Fix this label"))}));
            for (int i = 0; i < 6; ++i)
                addCapture(QStringLiteral("Capture %1").arg(i));
            // Opens one capture so that the picture also shows the look of the open card.
            session->openCapture(library->items()[1], false);
            CaptureTrayView tray(*session);
            photograph(tray, QStringLiteral("tray-full-") + suffix, 1100);
        }
    }
}

} // namespace
} // namespace quillora::test

namespace quillora::test {
namespace {

// The tray's cards as the user sees them: each language's default title and two long captions, at
// rest and open, a row per language and a sheet per interface scale.
TEST_F(ViewsTest, TrayCardContactSheet)
{
    // Nothing here judges the drawing; the sheets are saved to be looked at. The shared language
    // preference is restored at the end, as in the tests above.
    LocalizationManager& languages = LocalizationManager::shared();
    const AppLanguagePreference before = languages.preference();
    const QDateTime moment(QDate(2026, 12, 25), QTime(19, 26, 29));
    // A flat colour as the picture keeps the eye on the captions, which are what the sheets are
    // for.
    QImage picture(640, 360, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x3a, 0x6e, 0xa5));
    for (const double scale : {1.0, 1.5, 2.0}) {
        std::vector<QImage> rows;
        for (const AppLanguage language : AppLanguages::allCases) {
            languages.applyPreference(AppLanguagePreference::specific(language));
            QList<CaptureItem> items;
            // The default title appears twice because the second card is made the open one below.
            // The same words can then be compared at rest and open.
            for (const QString& title : {CaptureTitles::defaultTitle(moment), CaptureTitles::defaultTitle(moment),
                                         QStringLiteral("Измените цвет кнопки и опубликуйте"),
                                         QStringLiteral("Change the header and Publish")})
                items.append(library->saveNewCapture(picture, 2, title, {}).value());
            TrayListModel model;
            // The library gathers the captures of all languages, but the model gets only the four
            // just saved, so each row shows one language.
            model.setItems(items);
            TrayThumbnailCache cache([&](const QUuid& id) { return library->loadThumbnail(id); });
            TrayCardDelegate delegate(model, cache);
            // The scale has to be set before the size hint is asked for, since the card's size
            // follows from it.
            delegate.setUiScale(scale);
            delegate.setCurrentCaptureID(items[1].id);
            QStyleOptionViewItem option;
            option.palette = QuilloraTheme::palette(Appearance::dark);
            const QSize card = delegate.sizeHint(option, model.index(0));
            // The row is as wide as its four cards side by side. Each card is painted at i times
            // the card width, so they touch without gaps.
            QImage row(card.width() * int(items.size()), card.height(), QImage::Format_ARGB32_Premultiplied);
            row.fill(QColor(0x1f, 0x1c, 0x24));
            QPainter painter(&row);
            for (int i = 0; i < items.size(); ++i) {
                option.rect = QRect(QPoint(i * card.width(), 0), card);
                delegate.paint(&painter, option, model.index(i));
            }
            // Painting is ended explicitly before the row is copied into the list, so that the
            // copy is not taken from an image still being painted on.
            painter.end();
            rows.push_back(row);
        }
        // The sheet assumes that all rows are as large as the first, which holds as long as the
        // card's size depends on the scale and not on the language. The rows then cover it
        // completely, so it needs no background fill.
        QImage sheet(rows.front().width(), int(rows.size()) * rows.front().height(),
                     QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&sheet);
        for (std::size_t i = 0; i < rows.size(); ++i)
            painter.drawImage(0, int(i) * rows.front().height(), rows[i]);
        painter.end();
        saveForInspection(sheet, QStringLiteral("tray-cards-%1x").arg(scale));
    }
    languages.setPreference(before);
}

} // namespace
} // namespace quillora::test
