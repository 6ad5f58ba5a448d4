// A fresh 5K capture on the X11 clipboard while other programs ask for its TIFF and read none of
// it: what the program holds, and for how long the main thread is kept from its events.
#include "Export/ClipboardWriter.h"
#include "Export/ImageEncoder.h"
#include "Support/SyntheticImages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace quillora;

namespace {

// The process's resident memory, in megabytes.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Another X client: asks for the clipboard's TIFF from windows of its own and never reads the
// answers, as a stalled or hostile paste does; Qt holds each answer until it is read or times out.
class StalledReader {
public:
    StalledReader() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_clipboard = atom("CLIPBOARD");
        m_tiff = atom("image/tiff");
        m_property = atom("QUILLORA_BENCH_TIFF");
    }
    ~StalledReader() { xcb_disconnect(m_connection); }
    bool valid() const { return m_screen != nullptr; }

    // Asks once, from a new window; true once the owner answered (with the data or the INCR
    // announcement), the event loop turning meanwhile.
    bool ask()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        xcb_convert_selection(m_connection, window, m_clipboard, m_tiff, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool answered = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
                free(event);
                if (answered)
                    return true;
            }
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        free(reply);
        return value;
    }

    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
    xcb_atom_t m_clipboard = XCB_NONE, m_tiff = XCB_NONE, m_property = XCB_NONE;
};

// A fresh capture's item, then, `pause_ms` after the copy, `requests` requests for its TIFF that
// are never read: the memory the program holds for them, the first request's wait and the longest
// wait after it (each while the main thread answers and nothing else runs).
void BM_UnreadTiffRequests5K(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    const int requests = int(state.range(0));
    const int pauseMs = int(state.range(1));
    const std::optional<EncodedImage> png =
        ImageEncoder::encode(SyntheticImages::screenshot5K(), ExportImageFormat::png, 0.9);
    double held = 0, first = 0, longest = 0;
    for (auto _ : state) {
        StalledReader reader;
        if (!png || !reader.valid() || !ClipboardWriter::writeImageOnly(png->bytes, 2, Clipboard::system())) {
            state.SkipWithError("copy failed");
            return;
        }
        QElapsedTimer paused;
        paused.start();
        while (paused.elapsed() < pauseMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double before = residentMegabytes();
        for (int i = 0; i < requests; ++i) {
            QElapsedTimer waited;
            waited.start();
            if (!reader.ask()) {
                state.SkipWithError("the owner did not answer");
                return;
            }
            const double ms = waited.nsecsElapsed() / 1e6;
            if (i == 0)
                first = ms;
            else
                longest = std::max(longest, ms);
        }
        held = residentMegabytes() - before;
    }
    state.counters["requests"] = requests;
    state.counters["pause_ms"] = pauseMs;
    state.counters["held_MB"] = held;
    state.counters["first_ms"] = first;
    state.counters["later_longest_ms"] = longest;
}
BENCHMARK(BM_UnreadTiffRequests5K)
    ->Args({1, 0})
    ->Args({1, 1000})
    ->Args({20, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
