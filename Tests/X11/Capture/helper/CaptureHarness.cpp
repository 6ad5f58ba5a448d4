// Test-only: builds the capture road over a library folder and a settings file given on the
// command line, reads commands from stdin ("start area", "set freeze 0", "quit", ...) and prints
// one line per callback ("editor <image> <quick>", "card <image> <w>x<h> <title>", "cancelled") and per overlay
// paint ("overlay <mode>"); "paints?" tells the overlay panels' paints since the last ask ("paints
// full=<n> partial=<n> largest=<pixels>"). It stays alive between captures so that it keeps owning the
// clipboard for xclip.
#include "Capture/Engine/CaptureCoordinator.h"
#include "Capture/Engine/CaptureSystem.h"
#include "Capture/Panels/CountdownOverlayController.h"
#include "Capture/Panels/FloatingToastController.h"
#include "Capture/Panels/TwoStepPasteHUDController.h"
#include "Capture/Selection/OverlayPanel.h"
#include "Capture/Selection/QuickOverlayController.h"
#include "Capture/Selection/SelectionOverlayController.h"
#include "HotKeys/HotKeyManager.h"
#include "Platform/Clipboard.h"
#include "Platform/ClipboardItem.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/SessionPlatform.h"
#include "Preferences/AppSettings.h"
#include "SessionAccess/PermissionsManager.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/PaintCounter.h"
#include "Support/Scheduler.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace quillora;

namespace {

// Each line is flushed at once: stdout into a pipe is fully buffered, so a program waiting for one
// answer would otherwise wait until the buffer filled or the harness ended.
void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Counts the selection panels' paints.
class PanelPaintCounter final : public PaintCounter {
protected:
    // The filter sits on the application and is shown every object's events, so anything that is
    // not an OverlayPanel has to be turned away here; the cast gives null for those.
    bool counts(QObject* watched) const override { return qobject_cast<OverlayPanel*>(watched) != nullptr; }
};

// Turns the word after "start" into a workflow mode. Only the two delayed names use the seconds,
// and the others ignore them. An unknown name gives nullopt, on which the caller starts nothing
// and prints nothing.
std::optional<CaptureWorkflowMode> modeNamed(const QString& name, int seconds)
{
    if (name == QLatin1String("area"))
        return CaptureWorkflowMode::standardArea();
    if (name == QLatin1String("window"))
        return CaptureWorkflowMode::standardWindow();
    if (name == QLatin1String("fullscreen"))
        return CaptureWorkflowMode::standardFullscreen();
    if (name == QLatin1String("quick"))
        return CaptureWorkflowMode::quickCommentArea();
    if (name == QLatin1String("repeat"))
        return CaptureWorkflowMode::repeatLastArea();
    if (name == QLatin1String("scroll"))
        return CaptureWorkflowMode::scrollingCapture();
    if (name == QLatin1String("delayedArea"))
        return CaptureWorkflowMode::delayedArea(seconds);
    if (name == QLatin1String("delayedFullscreen"))
        return CaptureWorkflowMode::delayedFullscreen(seconds);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt ends the event loop by default when the last window closes, which here would be after the
    // first overlay or card went away.
    app.setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so two paths make three. QApplication
    // has already taken out the options it understands itself.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: X11CaptureHarness <library folder> <settings file>\n");
        return 2;
    }
    // The locals from here on hold references to one another and are destroyed in reverse order,
    // so the card and the capture system go before the platform, settings and library they were
    // built from. A new object belongs below everything it refers to.
    CaptureLibraryStore library(args[1]);
    AppSettings settings(args[2]);
    settings.setPlaySound(false);
    // The session's backends, with the hot keys (the overlay's Escape) on its key grabber.
    SessionPlatform platform = BackendLoader::load(SessionBackends::detect());
    HotKeyManager hotKeys(platform.keys->client());
    PermissionsManager permissions(platform.backends, *platform.screenAccess);
    CaptureSystem system(platform, hotKeys, permissions, library, settings, Clipboard::system(), Scheduler::system());
    QuickOverlayController card(system.displays(), Scheduler::system(), settings, system.compositor(),
                                *platform.desktop);
    CaptureCoordinator& coordinator = system.coordinator();
    coordinator.onOpenEditor = [&library](const CaptureItem& item, bool quick) {
        say(QStringLiteral("editor %1 %2").arg(library.imagePath(item.id)).arg(quick ? 1 : 0));
    };
    // The card gets three empty callbacks, since the harness only puts it up and reports it. The
    // line is printed after show() returns, so whoever reads it can go on to ask for the card's
    // window with "panels?".
    coordinator.onShowQuickOverlay = [&](const CaptureItem& item) {
        card.show(
            item, library, [](bool) {}, [] {}, [] {});
        say(QStringLiteral("card %1 %2x%3 %4")
                .arg(library.imagePath(item.id))
                .arg(item.pixelWidth)
                .arg(item.pixelHeight)
                .arg(item.title));
    };
    coordinator.onCaptureCancelled = [] { say(QStringLiteral("cancelled")); };
    // The card is made here and not by the capture system, so its window number has to reach the
    // coordinator through this hook. The set is built anew on each call and is empty while the
    // card has no window.
    coordinator.additionalExcludedWindowIDs = [&card] {
        std::set<std::uint32_t> ids;
        if (const auto id = card.activeWindowID()) {
            ids.insert(*id);
        }
        return ids;
    };
    // The mode is printed as the enum's number, so reordering its values changes what a reader of
    // this line has to expect.
    system.overlay().setOnFirstPaint([&system] {
        say(QStringLiteral("overlay %1 frozen=%2")
                .arg(static_cast<int>(system.overlay().mode()))
                .arg(system.overlay().isFrozen() ? 1 : 0));
    });

    PanelPaintCounter paints;
    app.installEventFilter(&paints);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Bytes read so far that do not yet end in a newline; they wait here for the next read.
    QByteArray pending;
    // Runs one command. Words are split at spaces with empty ones dropped, so a blank line does
    // nothing. A command that matches no branch, or has the wrong number of words, gets no answer
    // line.
    auto handle = [&](const QString& line) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            return;
        }
        if (words[0] == QLatin1String("quit")) {
            app.quit();
        } else if (words[0] == QLatin1String("start") && words.size() >= 2) {
            // "start delayedArea 3" passes 3 seconds and "start area" passes 0. Text that is not a
            // number also becomes 0.
            const auto mode = modeNamed(words[1], words.size() > 2 ? words[2].toInt() : 0);
            if (mode) {
                coordinator.start(*mode);
            }
        } else if (words[0] == QLatin1String("set") && words.size() == 3) {
            // Only the exact word "1" switches on; anything else, "true" included, switches off.
            const bool on = words[2] == QLatin1String("1");
            if (words[1] == QLatin1String("freeze"))
                settings.setFreezeScreenOnSelection(on);
        } else if (words[0] == QLatin1String("toast") && words.size() == 2 && l10nKeyFromRawValue(words[1])) {
            // The branch's condition has already looked the key up, so the dereference holds. An
            // unknown key fails that condition, matches no later branch and prints nothing.
            system.toast().show(*l10nKeyFromRawValue(words[1]), std::nullopt, 30);
            say(QStringLiteral("toast shown"));
        } else if (words[0] == QLatin1String("strip")) {
            system.twoStepStrip().show(QStringLiteral("1. first"), 1);
            say(QStringLiteral("strip shown"));
        } else if (words[0] == QLatin1String("step2")) {
            say(system.twoStepStrip().activateStepTwo() ? QStringLiteral("step2 written")
                                                        : QStringLiteral("step2 refused"));
        } else if (words[0] == QLatin1String("copy")) {
            // A copy of ours in another mode: the text alone, through the program's clipboard.
            ClipboardItem item;
            // The text is cut from the line itself, after the five characters of "copy ", and not
            // joined from the words, so runs of spaces survive: "copy a  b" puts "a  b" on the
            // clipboard.
            item.add(QStringLiteral("text/plain"), line.mid(5).toUtf8());
            say(Clipboard::system().write(item) ? QStringLiteral("copied") : QStringLiteral("copy refused"));
        } else if (words[0] == QLatin1String("screens?")) {
            say(QStringLiteral("screens %1").arg(QGuiApplication::screens().size()));
        } else if (words[0] == QLatin1String("windows?")) {
            // The toast's window, then the overlay's, as X11 numbers them.
            QStringList ids{QString::number(system.toast().activeWindowID().value_or(0))};
            // The toast's number comes first even when it is 0, so a reader can take whatever
            // follows as the overlay's windows.
            for (const std::uint32_t id : system.overlay().activeWindowIDs())
                ids << QString::number(id);
            say(QStringLiteral("windows ") + ids.join(u' '));
        } else if (words[0] == QLatin1String("panels?")) {
            // Each shown panel's X11 window number, 0 for one not shown.
            auto number = [](std::optional<std::uint32_t> id) { return QString::number(id.value_or(0)); };
            say(QStringLiteral("panels toast=%1 countdown=%2 card=%3 strip=%4")
                    .arg(number(system.toast().activeWindowID()), number(system.countdown().activeWindowID()),
                         number(card.activeWindowID()), number(system.twoStepStrip().activeWindowID())));
        } else if (words[0] == QLatin1String("paints?")) {
            say(QStringLiteral("paints full=%1 partial=%2 largest=%3")
                    .arg(paints.full)
                    .arg(paints.partial)
                    .arg(paints.largestPartial));
            // Painting and this command share the GUI thread, so no paint can fall between the
            // printed counts and the reset.
            paints.reset();
        } else if (words[0] == QLatin1String("strip?")) {
            say(system.twoStepStrip().panel() != nullptr ? QStringLiteral("strip up") : QStringLiteral("strip gone"));
        }
    };
    // Read the descriptor itself: a buffered stream would keep a second line from the notifier.
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero is the end of input and a negative value an error. Both end the program, so the
        // harness does not outlive the one that drives it, and the notifier does not keep firing
        // on a closed pipe.
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<qsizetype>(n));
        qsizetype end;
        // One read may bring several lines or part of one: "set freeze 1\nsta" runs the first
        // command and keeps "sta" until "rt area\n" arrives. Decoding waits for the whole line, so
        // a UTF-8 character split between two reads stays intact.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            // The line leaves the buffer before it is handled, so a command that turns the event
            // loop and brings this slot in again cannot run it twice.
            pending.remove(0, end + 1);
            handle(line);
        }
    });
    // Printed once the callbacks and the input are connected. Commands sent earlier stay in the
    // pipe until exec() turns the loop.
    say(QStringLiteral("ready"));
    return app.exec();
}
