/*
 * Drives a CaptureCoordinator through whole captures against fakes for the screen, the panels, the
 * sounds, the alerts and the clipboard, while the library and the settings are real ones in a
 * temporary directory. The fakes keep the callbacks they receive, and a test plays the user by
 * firing them through deliver(), onComplete or onCancel. The fixture's coordinator writes its own
 * callbacks into story, so comparing that list checks which outcomes came, how many and in what
 * order. Delayed capture steps run when a test advances the ManualScheduler; the later clipboard
 * check is waited for in real time.
 */
#include "Capture/CaptureError.h"
#include "Capture/Engine/CaptureCoordinator.h"
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Panels/CountdownPresenter.h"
#include "Capture/Panels/ToastPresenter.h"
#include "Capture/Selection/SelectionOverlay.h"
#include "HotKeys/TemporaryEscapeKey.h"
#include "Platform/EncoderBackends.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/SessionPlatform.h"
#include "Platform/SystemImageCodec.h"
#include "Preferences/AppSettings.h"
#include "Scrolling/SessionScrollingCapture.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/FakeClipboard.h"
#include "Support/ManualScheduler.h"
#include "Support/TestEnvironment.h"
#include "Support/TestHotKeys.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace quillora;
using namespace quillora::test;

namespace {

// Records the arguments of the latest selection and holds its completion until a test delivers an
// outcome. No window is drawn.
class FakeOverlay final : public SelectionOverlay {
public:
    // A second call overwrites the first completion without calling it, so a replaced selection
    // reports nothing through this fake. The window list is ignored.
    void beginSelection(SelectionMode m, std::vector<SelectableWindowInfo>,
                        std::map<std::uint32_t, FrozenDisplaySnapshot> s, bool freeze, bool cursor, QString hint,
                        CursorToggle toggle, Completion c) override
    {
        ++begun;
        mode = m;
        snapshots = std::move(s);
        freezeEnabled = freeze;
        captureCursor = cursor;
        hintText = hint;
        onToggleCursor = std::move(toggle);
        completion = std::move(c);
        active = true;
    }
    // Drops the completion uncalled: a dismissed selection has no outcome.
    void dismiss() override
    {
        active = false;
        completion = nullptr;
    }
    std::set<std::uint32_t> activeWindowIDs() const override
    {
        // The overlay, the countdown and the toast report different numbers (501, 502 and 503), so
        // a test can tell which panel an exclusion set holds.
        return active ? std::set<std::uint32_t>{501} : std::set<std::uint32_t>{};
    }
    bool isActive() const override { return active; }
    // Needs a selection that has begun and has not been delivered or dismissed; calling an empty
    // completion would throw.
    void deliver(SelectionOutcome o)
    {
        // The completion is moved out and the state cleared before the call, because the
        // completion may begin another selection on this overlay. Clearing afterwards would wipe
        // the new one.
        auto c = std::move(completion);
        completion = nullptr;
        active = false;
        c(std::move(o));
    }

    int begun = 0;
    SelectionMode mode = SelectionMode::area;
    std::map<std::uint32_t, FrozenDisplaySnapshot> snapshots;
    bool freezeEnabled = false;
    bool captureCursor = false;
    QString hintText;
    CursorToggle onToggleCursor;
    Completion completion;
    bool active = false;
};

// Has no clock: the seconds are just recorded, and the countdown ends when a test calls onComplete
// or onCancel.
class FakeCountdown final : public CountdownPresenter {
public:
    void start(int s, const Wording& l, std::function<void()> done, std::function<void()> cancelled) override
    {
        seconds = s;
        label = l.text();
        onComplete = std::move(done);
        onCancel = std::move(cancelled);
    }
    void cancel() override
    {
        ++cancels;
        // Neither callback is called here, so a countdown cancelled by the coordinator stays
        // silent. Tests recognise this state by the empty onCancel.
        onComplete = nullptr;
        onCancel = nullptr;
    }
    std::optional<std::uint32_t> activeWindowID() const override
    {
        // The countdown counts as on screen while it holds onComplete. Calling that callback does
        // not clear it; cancel() does.
        return onComplete ? std::optional<std::uint32_t>(502) : std::nullopt;
    }
    // Starts at -1 so that a countdown of 0 seconds can be told from none at all.
    int seconds = -1;
    QString label;
    std::function<void()> onComplete;
    std::function<void()> onCancel;
    int cancels = 0;
};

// Collects every message but keeps the swatch, duration and kind of the latest one only. Nothing
// here ends a toast: once shown, it stays visible until a test resets the flag.
class FakeToast final : public ToastPresenter {
public:
    void show(const Wording& m, std::optional<QColor> s, double d, ToastKind k) override
    {
        messages.append(m.text());
        kind = k;
        swatch = s;
        duration = d;
        visible = true;
    }
    std::optional<std::uint32_t> activeWindowID() const override
    {
        return visible ? std::optional<std::uint32_t>(503) : std::nullopt;
    }
    QStringList messages;
    std::optional<QColor> swatch;
    double duration = 0;
    ToastKind kind = ToastKind::success;
    bool visible = false;
};

// The order of the members matters. The library and the settings take their paths from dir, the
// engine refers to the fakes above it, and the coordinator comes after everything it refers to, so
// it is destroyed before them.
struct CoordinatorFixture : ::testing::Test {
    QTemporaryDir dir{sandboxRoot() + "/coordXXXXXX"};
    CaptureLibraryStore library{dir.path() + "/Library"};
    AppSettings settings{dir.path() + "/Quillora.conf"};
    FakeDisplaySource displays;
    FakeScreenGrabber grabber;
    FakeWindowList windows;
    FakeOwnWindowHider hider;
    ManualScheduler scheduler;
    ScreenCaptureEngine engine{displays, grabber, windows, hider, scheduler};
    FakeOverlay overlay;
    FakeCountdown countdown;
    // The session's own backends: none offscreen.
    SessionPlatform platform = BackendLoader::load(SessionBackends::detect());
    HotKeyEscapeKey escapeKey{test::hotKeys()};
    SessionScrollingCapture scrolling{scheduler, platform, escapeKey};
    FakeToast toast;
    FakeSoundPlayer sounds;
    FakeAlertPresenter alerts;
    FakeClipboard clipboard;
    // Read through a lambda at each check, so a test can withdraw the permission between two
    // starts.
    bool permission = true;
    QStringList story;
    std::set<std::uint32_t> stripWindows;
    std::unique_ptr<CaptureCoordinator> coordinator;

    CoordinatorFixture()
    {
        // A single display, which is why the frozen selections below expect exactly one snapshot.
        displays.add(QRect(0, 0, 1000, 800));
        coordinator = std::make_unique<CaptureCoordinator>(
            library, settings,
            CaptureCoordinator::Services{engine, overlay, countdown, scrolling.coordinator(), toast, sounds, alerts,
                                         clipboard, [this] { return permission; }, [this] { story << "request"; },
                                         [this] { story << "permissionAlert"; }, [this] { return stripWindows; }});
        // The flag prints as 1 or 0, so "editor 1" is the quick comment editor and "editor 0" the
        // ordinary one.
        coordinator->onOpenEditor = [this](const CaptureItem& item, bool quick) {
            story << QStringLiteral("editor %1").arg(quick);
            last = item;
        };
        // Looks at the clipboard at the moment of the callback. "image" therefore also shows that
        // the copy was written before the card was asked for, and "old" that the earlier content
        // was still there.
        coordinator->onShowQuickOverlay = [this](const CaptureItem& item) {
            story << QStringLiteral("card clipboard=%1").arg(clipboard.holdsSentinel() ? "old" : "image");
            last = item;
        };
        coordinator->onCaptureCancelled = [this] { story << "cancelled"; };
    }
    std::optional<CaptureItem> last;
};

} // namespace

TEST_F(CoordinatorFixture, MissingPermissionAsksAlertsAndCancelsLeavingTheCountdown)
{
    coordinator->start(CaptureWorkflowMode::delayedArea(3));
    // Withdrawn only after the first start, so that a countdown is already running when the second
    // start is refused.
    permission = false;
    coordinator->start(CaptureWorkflowMode::standardArea());
    // The list fixes the order as well: the system request first, then our alert, then the
    // cancellation.
    EXPECT_EQ(story, (QStringList{"request", "permissionAlert", "cancelled"}));
    EXPECT_TRUE(countdown.onComplete) << "the running countdown is left alone";
    EXPECT_EQ(overlay.begun, 0);
}

TEST_F(CoordinatorFixture, CountdownStories)
{
    // Zero seconds reach the presenter unchanged; the coordinator does not round them up.
    coordinator->start(CaptureWorkflowMode::delayedWindow(0));
    EXPECT_EQ(countdown.seconds, 0) << "the countdown clamps by itself";
    EXPECT_EQ(countdown.label, QStringLiteral("Capturing window…"));
    countdown.onComplete();
    EXPECT_EQ(overlay.begun, 1);
    EXPECT_EQ(overlay.mode, SelectionMode::window);

    // A newer request silently replaces a running countdown.
    coordinator->start(CaptureWorkflowMode::delayedArea(3));
    auto firstCancel = countdown.onCancel;
    coordinator->start(CaptureWorkflowMode::standardFullscreen());
    // An empty onCancel means that cancel() ran on the fake.
    EXPECT_FALSE(countdown.onCancel);
    // The one entry comes from the fullscreen capture, so the replaced countdown did not report a
    // cancellation.
    EXPECT_EQ(story, QStringList{"card clipboard=image"});

    coordinator->start(CaptureWorkflowMode::delayedFullscreen(2));
    countdown.onCancel();
    EXPECT_EQ(story.last(), "cancelled");
    // The card from before and this one cancellation.
    EXPECT_EQ(story.size(), 2);
}

TEST_F(CoordinatorFixture, ASecondSelectionClosesTheFirstWithoutAnOutcome)
{
    coordinator->start(CaptureWorkflowMode::standardArea());
    auto firstCompletion = overlay.completion;
    coordinator->start(CaptureWorkflowMode::scrollingCapture());
    EXPECT_EQ(overlay.begun, 2);
    EXPECT_EQ(overlay.mode, SelectionMode::scroll);
    EXPECT_FALSE(overlay.freezeEnabled) << "a scrolling selection never freezes";
    overlay.deliver(SelectionOutcomes::Cancelled{});
    // Two selections were begun but only one cancellation arrives, the one delivered to the
    // second.
    EXPECT_EQ(story, QStringList{"cancelled"});
}

// Each round starts with the pointer hidden. If that setting stays, the saved picture is cut from
// the frozen snapshot; if the user toggles it during the selection, the snapshot no longer matches
// and the screen is grabbed anew.
TEST_F(CoordinatorFixture, FrozenCropUnlessThePointerSettingChanged)
{
    const struct {
        bool toggleCursor;
        bool expectLive;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toggleCursor);
        settings.setCaptureCursor(false);
        coordinator->start(CaptureWorkflowMode::standardArea());
        ASSERT_EQ(overlay.snapshots.size(), 1u);
        FrozenDisplaySnapshot snapshot = overlay.snapshots.begin()->second;
        // Marks the source: a magenta pixel in the saved file can only come from this snapshot,
        // any other colour means a live grab.
        snapshot.image.fill(Qt::magenta);
        if (c.toggleCursor) {
            overlay.onToggleCursor(true);
        }
        // Counted after the start, because freezing the display may itself use the grabber.
        const std::size_t grabsBefore = grabber.grabs.size();
        overlay.deliver(SelectionOutcomes::Area{Rect(10, 10, 100, 50), snapshot});
        ASSERT_TRUE(last);
        const QImage saved(library.imagePath(last->id));
        EXPECT_EQ(saved.size(), QSize(100, 50));
        EXPECT_EQ(QColor(saved.pixel(0, 0)) != QColor(Qt::magenta), c.expectLive);
        EXPECT_EQ(grabber.grabs.size() > grabsBefore, c.expectLive);
        if (c.expectLive) {
            EXPECT_TRUE(grabber.grabs.back().showsCursor) << "the live grab uses the current pointer setting";
        }
        // The area is remembered for a later repeat whichever way the picture was made.
        EXPECT_EQ(settings.lastAreaRect(), Rect(10, 10, 100, 50));
    }
}

TEST_F(CoordinatorFixture, RepeatWithoutAStoredAreaShowsTheToastAndKeepsItOutOfTheSnapshot)
{
    // Tells the hider that window 503, the toast, is on screen, so the engine has something to
    // hide before it grabs.
    hider.shown = {503};
    coordinator->start(CaptureWorkflowMode::repeatLastArea());
    EXPECT_EQ(toast.messages, QStringList{"Select an area first to repeat"});
    EXPECT_EQ(toast.duration, 2.0);
    EXPECT_EQ(overlay.begun, 0) << "the snapshot waits until the toast has left the screen";
    // Moves the clock by exactly the time the engine waits after hiding a window, which lets the
    // held-back snapshot go ahead.
    scheduler.advance(ScreenCaptureEngine::blindSettleTime);
    EXPECT_EQ(overlay.begun, 1);
    EXPECT_EQ(hider.hideCalls, 1);
    EXPECT_TRUE(overlay.hintText.isEmpty());
    // Without a snapshot in the outcome the picture has to come from a live grab.
    overlay.deliver(SelectionOutcomes::Area{Rect(20, 20, 60, 60), std::nullopt});
    EXPECT_EQ(settings.lastAreaRect(), Rect(20, 20, 60, 60));
    // Now an area is stored, so this repeat captures it directly instead of opening the overlay.
    coordinator->start(CaptureWorkflowMode::repeatLastArea());
    EXPECT_EQ(story.size(), 1) << "the live capture of the stored area waits for the toast to go too";
    scheduler.advance(ScreenCaptureEngine::blindSettleTime);
    // The stored area is 60 wide, and the fake display gives one pixel per unit.
    EXPECT_EQ(last->pixelWidth, 60);
    EXPECT_EQ(story, (QStringList{"card clipboard=image", "card clipboard=image"}));
}

TEST_F(CoordinatorFixture, ExclusionSetHoldsEveryPanelOfOurs)
{
    coordinator->start(CaptureWorkflowMode::delayedArea(3));
    // Set directly rather than through show(), since only the reported window number matters here.
    toast.visible = true;
    stripWindows = {504};
    coordinator->additionalExcludedWindowIDs = [] { return std::set<std::uint32_t>{505}; };
    // The new countdown replaces the first one, and its window still has to be in the set.
    coordinator->start(CaptureWorkflowMode::delayedArea(3));
    overlay.active = true;
    // One number from each source: overlay, countdown, toast, strip windows and the additional
    // callback.
    EXPECT_EQ(coordinator->currentExcludedWindowIDs(), (std::set<std::uint32_t>{501, 502, 503, 504, 505}));
}

TEST_F(CoordinatorFixture, AnOpenErrorAlertStaysOpenThroughTheNextCaptureAndOutOfItsPictures)
{
    // A hot key while an error alert is up used to close the alert unread. It stays open now:
    // hidden for each grab like our panels, shown again after it, behind the overlay.
    alerts.openWindow = 506;
    hider.shown = {506};
    EXPECT_EQ(coordinator->currentExcludedWindowIDs(), std::set<std::uint32_t>{506});
    for (const CaptureWorkflowMode& mode :
         {CaptureWorkflowMode::standardArea(), CaptureWorkflowMode::standardFullscreen()}) {
        SCOPED_TRACE(int(mode.kind));
        // Taken anew in each round, so the check below sees the hides of this capture alone.
        const int hides = hider.hideCalls;
        coordinator->start(mode);
        scheduler.advance(ScreenCaptureEngine::blindSettleTime);
        EXPECT_EQ(hider.hideCalls, hides + 1) << "the alert leaves the picture";
        EXPECT_TRUE(hider.shown.contains(506)) << "and comes back once the picture is taken";
        // Closes the selection of the area round without an outcome; in the fullscreen round there
        // is none to close.
        overlay.dismiss();
    }
    EXPECT_EQ(overlay.begun, 1) << "the overlay opens without waiting for the alert to close";
    // The dismissed area stored nothing, so last is the fullscreen capture and its width is that
    // of the latest grab.
    EXPECT_EQ(last->pixelWidth, grabber.grabs.back().rect.width());
}

TEST_F(CoordinatorFixture, QuickCommentOpensTheEditorLeavesTheClipboardAndIncludesComments)
{
    NumberingOptions options = settings.defaultNumberingOptions();
    // Switched off in the defaults, so finding it on in the stored document shows that the quick
    // comment mode itself turned it on.
    options.includeComments = false;
    settings.setDefaultNumberingOptions(options);
    coordinator->start(CaptureWorkflowMode::quickCommentArea());
    EXPECT_EQ(overlay.hintText, QStringLiteral("1-2-3 Comments Mode"));
    // The fake window list is still empty, so window 77 cannot be found.
    overlay.deliver(SelectionOutcomes::Window{77}); // the user switched to window mode
    EXPECT_EQ(story, QStringList{"cancelled"}) << "an unknown window fails";
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].second, QStringLiteral("The selected window is no longer available."));

    // The same window now exists, and the second attempt goes through.
    windows.records = {{77, "Doc", "Writer", QRect(10, 10, 200, 100)}};
    coordinator->start(CaptureWorkflowMode::quickCommentArea());
    overlay.deliver(SelectionOutcomes::Window{77});
    scheduler.runAll();
    EXPECT_EQ(story.last(), "editor 1");
    // The clipboard still holds what it had at the start: this mode opens the editor and copies
    // nothing.
    EXPECT_TRUE(clipboard.holdsSentinel());
    EXPECT_TRUE(library.loadDocumentState(last->id).numberingOptions.includeComments);
    // The title joins the application and the window's own title, here "Writer" and "Doc".
    EXPECT_EQ(last->title, QStringLiteral("Writer \u2014 Doc"));
}

// Walks through where a finished capture goes. The setting picks the card or the editor, and a
// clipboard that refuses the copy adds a toast but changes neither the callback nor the saving.
TEST_F(CoordinatorFixture, HandOffMatrix)
{
    const struct {
        bool openEditorDirectly;
        bool clipboardAccepts;
        QString callback;
        QStringList toasts;
    } cases[] = {
        {false, true, "card clipboard=image", {}},
        {true, true, "editor 0", {}},
        {false, false, "card clipboard=old", {"Couldn’t copy the screenshot to the clipboard"}},
    };
    for (const auto& c : cases) {
        story.clear();
        toast.messages.clear();
        clipboard.accepts = c.clipboardAccepts;
        clipboard.contents = {};
        // Puts the marker text back, as the round before may have replaced it with an image, and
        // "old" in the expected callback relies on it.
        clipboard.contents.add("text/plain", "sentinel");
        settings.setOpenEditorDirectly(c.openEditorDirectly);
        // The library is shared by the rounds and keeps growing, so each one compares against its
        // own starting count.
        const int before = static_cast<int>(library.items().size());
        coordinator->start(CaptureWorkflowMode::standardFullscreen());
        EXPECT_EQ(story, QStringList{c.callback});
        EXPECT_EQ(toast.messages, c.toasts);
        EXPECT_EQ(library.items().size(), before + 1) << "the capture is kept whatever the clipboard did";
        if (c.clipboardAccepts) {
            EXPECT_TRUE(clipboard.formats().contains("image/png"));
        }
    }
}

TEST_F(CoordinatorFixture, ACopyTheClipboardDropsAMomentLaterIsReported)
{
    const QString failed = QStringLiteral("Couldn’t copy the screenshot to the clipboard");
    // What happens to the clipboard between the copy and the later check.
    enum After { stays, dropped, ourNextCopy };
    const struct {
        const char* what;
        // Handed to the coordinator as its last service. With false a vanished copy is not
        // reported, so the X11 case loses its copy and still expects no toast.
        bool mayBeDropped;
        After after;
        QStringList toasts;
    } cases[] = {
        {"the copy stays", true, stays, {}},
        {"the compositor drops it", true, dropped, {failed}},
        {"another copy of ours replaces it", true, ourNextCopy, {}},
        {"X11, where a clipboard manager may take it over", false, dropped, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case because the flag is given at construction. It has no picker and
        // none of the fixture's callbacks, so the result is read from the toasts alone.
        coordinator =
            std::make_unique<CaptureCoordinator>(library, settings,
                                                 CaptureCoordinator::Services{engine,
                                                                              overlay,
                                                                              countdown,
                                                                              scrolling.coordinator(),
                                                                              toast,
                                                                              sounds,
                                                                              alerts,
                                                                              clipboard,
                                                                              [] { return true; },
                                                                              [] {},
                                                                              [] {},
                                                                              [] { return std::set<std::uint32_t>(); },
                                                                              {},
                                                                              c.mayBeDropped});
        toast.messages.clear();
        coordinator->start(CaptureWorkflowMode::standardFullscreen());
        EXPECT_TRUE(toast.messages.isEmpty()) << "the copy was taken at first";
        ClipboardItem other;
        other.add("text/plain", "other");
        if (c.after == dropped) {
            // Empties the clipboard from another program's side, without going through our
            // write().
            clipboard.replaceFromOutside({});
        } else if (c.after == ourNextCopy) {
            // The screenshot is gone in this case too, but through a write of our own, which must
            // not be taken for a loss.
            ASSERT_TRUE(clipboard.write(other));
        }
        // Waits in real time with the event loop running, 100 ms beyond the check, so that it has
        // fired before the toasts are compared.
        QTest::qWait(CaptureCoordinator::copyCheckMs + 100);
        EXPECT_EQ(toast.messages, c.toasts);
    }
}

namespace {

// The system's encoders, counting the PNGs they make of images of one size (from any thread): the
// thumbnail's PNG is another matter.
class CountingCodec final : public ImageCodec {
public:
    // Counts, then passes the work on to the real codec, so the files and the clipboard hold
    // genuine images.
    std::optional<QByteArray> encode(const QImage& image, ExportImageFormat format,
                                     std::optional<double> quality) const override
    {
        if (format == ExportImageFormat::png && image.size() == counted)
            ++pngEncodes;
        return m_system.encode(image, format, quality);
    }
    bool canEncode(ExportImageFormat format) const override { return m_system.canEncode(format); }
    // A default QSize is invalid and equals no image's size, so nothing is counted until a test
    // sets it.
    QSize counted;
    // Mutable because encode() is const, atomic because encoding may happen on several threads at
    // once.
    mutable std::atomic<int> pngEncodes = 0;

private:
    SystemImageCodec m_system;
};

} // namespace

TEST_F(CoordinatorFixture, ACaptureEncodesItsPngOnceAndMakesItsTiffOnlyWhenAsked)
{
    auto codec = std::make_shared<CountingCodec>();
    // Starts from the system's backends so that only the codec is exchanged.
    EncoderBackends backends = EncoderBackends::system();
    backends.codec = codec;
    EncoderBackends::install(backends);
    // A destructor puts the backends back even when a failed ASSERT leaves the test early;
    // otherwise the counting codec would stay installed for the tests that follow.
    const struct Restore {
        ~Restore() { EncoderBackends::install(std::nullopt); }
    } restore;
    for (const QSize size : {QSize(400, 250), QSize(5120, 2880)}) {
        SCOPED_TRACE(size.width());
        // Replaces the display of the round before, so the fullscreen capture has exactly the size
        // being counted.
        displays.geometries.clear();
        displays.add(QRect(QPoint(0, 0), size));
        codec->counted = size;
        codec->pngEncodes = 0;
        clipboard.requested.clear();
        coordinator->start(CaptureWorkflowMode::standardFullscreen());
        ASSERT_TRUE(last);
        EXPECT_EQ(codec->pngEncodes, 1) << "the clipboard offers the library's PNG";
        QFile file(library.imagePath(last->id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Only the PNG is present as bytes. The TIFF appears in formats() below, but its data is
        // made when someone asks for it.
        ASSERT_EQ(clipboard.contents.flavours.size(), 1);
        EXPECT_EQ(clipboard.contents.flavours[0].first, "image/png");
        // Byte for byte the file in the library, not merely the same picture.
        EXPECT_EQ(clipboard.contents.flavours[0].second, file.readAll());
        EXPECT_EQ(clipboard.formats(), QStringList({"image/png", "image/tiff"})) << "the TIFF is offered all the same";

        // A program that pastes TIFF gets the whole picture, made then from the PNG, which is not
        // encoded again.
        const QImage tiff = QImage::fromData(clipboard.data("image/tiff"), "TIFF");
        EXPECT_EQ(tiff.size(), size);
        // The fake grabber paints the same rectangle the same way again, so a fresh grab serves as
        // the reference. The last pixel, at the bottom right, would reveal a picture that was cut
        // short.
        EXPECT_EQ(tiff.pixel(size.width() - 1, size.height() - 1),
                  grabber.grab(QRect(QPoint(), size), false)->pixel(size.width() - 1, size.height() - 1));
        EXPECT_EQ(codec->pngEncodes, 1);
        // The TIFF was asked for once, by the paste above; the capture itself did not cause it to
        // be made.
        EXPECT_EQ(clipboard.requested, QStringList{"image/tiff"});
    }
}

TEST_F(CoordinatorFixture, ColourPickSoundAndCaptureFailures)
{
    for (const bool sound : {true, false}) {
        settings.setPlaySound(sound);
        sounds.played.clear();
        coordinator->start(CaptureWorkflowMode::standardArea());
        // The colour is given both as text and as fractions, so 0xAB / 255 must come back as 0xAB
        // in the swatch.
        overlay.deliver(SelectionOutcomes::CopiedColor{"#12AB00", 0x12 / 255.0, 0xAB / 255.0, 0});
        EXPECT_EQ(sounds.played, sound ? QStringList{"message"} : QStringList{});
        EXPECT_EQ(toast.messages.last(), QStringLiteral("Copied color #12AB00"));
        ASSERT_TRUE(toast.swatch);
        EXPECT_EQ(toast.swatch->green(), 0xAB);
        // A picked colour yields no capture item, so the workflow ends through the cancelled
        // callback.
        EXPECT_EQ(story.last(), "cancelled");
    }

    // A save that fails still played the capture sound first and wrote nothing to the clipboard.
    settings.setPlaySound(true);
    sounds.played.clear();
    story.clear();
    QFile::remove(library.baseDirectory() + "/index.json");
    // Puts a plain file where the library's directory was, so that nothing can be written beneath
    // that path and the save fails.
    QDir(library.baseDirectory()).removeRecursively();
    QFile blocker(library.baseDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    coordinator->start(CaptureWorkflowMode::standardFullscreen());
    // Only the capture sound is heard: the failure shows itself in the alert, not in a second
    // sound.
    EXPECT_EQ(sounds.played, QStringList{"screen-capture"});
    EXPECT_EQ(story, QStringList{"cancelled"});
    EXPECT_TRUE(clipboard.holdsSentinel());
    EXPECT_EQ(alerts.alerts.last().first, QStringLiteral("Screenshot Capture Error"));

    // A scrolling region that is too small comes back as an error alert and a cancellation.
    story.clear();
    coordinator->start(CaptureWorkflowMode::scrollingCapture());
    overlay.deliver(SelectionOutcomes::ScrollArea{Rect(0, 0, 30, 300)});
    scheduler.runAll();
    EXPECT_EQ(story, QStringList{"cancelled"});
    EXPECT_EQ(alerts.alerts.last().second, QStringLiteral("The selected area is too small."));
}

TEST_F(CoordinatorFixture, NoCallbackOnceTheCoordinatorIsGone)
{
    coordinator->start(CaptureWorkflowMode::standardArea());
    // A copy is kept so that the outcome can still arrive after the coordinator is destroyed, as
    // with an overlay that answers late. The call must then do nothing.
    auto completion = overlay.completion;
    coordinator.reset();
    completion(SelectionOutcomes::Cancelled{});
    EXPECT_TRUE(story.isEmpty());
}

TEST_F(CoordinatorFixture, WithTheDesktopsPickerTheWindowEntryStoresItsPictureAsAWindowCapture)
{
    int asked = 0;
    // Three kinds of answer are possible: no value when the user closes the picker, an error when
    // the portal fails, or the picture.
    std::function<void(std::optional<Expected<CapturedResult>>)> answer;
    // A second coordinator on the same library and fakes, with the desktop's picker as an extra
    // service. It is declared after asked and answer, which its picker refers to, and so is
    // destroyed before them.
    CaptureCoordinator picking(
        library, settings,
        CaptureCoordinator::Services{engine, overlay, countdown, scrolling.coordinator(), toast, sounds, alerts,
                                     clipboard, [this] { return permission; }, [this] { story << "request"; },
                                     [this] { story << "permissionAlert"; }, [this] { return stripWindows; },
                                     [&](auto done) {
                                         ++asked;
                                         // Kept instead of called at once, so the test decides
                                         // when the user has chosen.
                                         answer = std::move(done);
                                     }});
    picking.onShowQuickOverlay = [this](const CaptureItem& item) {
        story << "card";
        last = item;
    };
    picking.onCaptureCancelled = [this] { story << "cancelled"; };

    picking.start(CaptureWorkflowMode::standardWindow());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(overlay.begun, 0) << "the desktop draws the picker";
    QImage picked(300, 200, QImage::Format_RGB32);
    picked.fill(Qt::darkMagenta);
    // The scale of 2 is stored beside the picture and does not change its pixel count: the width
    // remains 300.
    answer(Expected<CapturedResult>(CapturedResult{picked, 2, std::nullopt}));
    ASSERT_EQ(story, QStringList{"card"});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->pixelWidth, 300);
    EXPECT_EQ(last->scaleFactor, 2);
    EXPECT_EQ(QImage(library.imagePath(last->id)).pixelColor(150, 100), QColor(Qt::darkMagenta));
    EXPECT_EQ(clipboard.formats().contains("image/png"), true);

    // After a countdown too; closing the picker cancels without an alert.
    picking.start(CaptureWorkflowMode::delayedWindow(2));
    // Still 1 while the countdown runs; the picker is asked for only after onComplete.
    EXPECT_EQ(asked, 1);
    countdown.onComplete();
    EXPECT_EQ(asked, 2);
    answer(std::nullopt);
    EXPECT_EQ(story.last(), "cancelled");
    EXPECT_TRUE(alerts.alerts.isEmpty());

    // A failed portal is an alert, and nothing is stored.
    picking.start(CaptureWorkflowMode::standardWindow());
    answer(Expected<CapturedResult>(captureError(ErrorCode::captureWindowNotFound)));
    EXPECT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(story.last(), "cancelled");
    // The one item is the first picture: neither the closed picker nor the failed one stored
    // anything.
    EXPECT_EQ(library.items().size(), 1u);
    EXPECT_EQ(overlay.begun, 0);

    // The area entry still opens the overlay.
    picking.start(CaptureWorkflowMode::standardArea());
    EXPECT_EQ(overlay.begun, 1);
    // The three requests came from the window entries; the area entry added none.
    EXPECT_EQ(asked, 3);
}
