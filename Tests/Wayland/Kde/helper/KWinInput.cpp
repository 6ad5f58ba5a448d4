// Clicks, scrolls and presses keys in a virtual KWin session (kwin_wayland --virtual has no input
// devices of its own) through KWin's fake-input protocol, and takes pictures of the whole
// workspace, our windows included, through KWin's ScreenShot2 interface. KWin offers both only to
// programs whose desktop entry names them (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,
// X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2), with Exec naming this binary.
//   KWinInput STEP...  or  KWinInput --serve (one line of tab-separated steps at a time, each answered "ok" or
//   "failed")
// with steps  to X Y (pointer to a place of the workspace)  |  press  |  release  |  wheel N (N notches down,
// negative up)  |  key CODE (an evdev key code, pressed and released)  |  wait MS  |  shot FILE (PNG).
// Speaks org_kde_kwin_fake_input, whose description Debian packages only with KDE's development
// files: the few requests used are declared here.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QThread>

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

const wl_interface* noTypes[8] = {};

// In the protocol's order: the opcode is the place in this list.
const wl_message fakeInputRequests[] = {
    {"authenticate", "ss", noTypes},  {"pointer_motion", "ff", noTypes},
    {"button", "uu", noTypes},        {"axis", "uf", noTypes},
    {"touch_down", "2uff", noTypes},  {"touch_motion", "2uff", noTypes},
    {"touch_up", "2u", noTypes},      {"touch_cancel", "2", noTypes},
    {"touch_frame", "2", noTypes},    {"pointer_motion_absolute", "3ff", noTypes},
    {"keyboard_key", "4uu", noTypes},
};
const wl_interface fakeInputInterface = {"org_kde_kwin_fake_input", 4, 11, fakeInputRequests, 0, nullptr};
enum Request : uint32_t { authenticate = 0, button = 2, axis = 3, motionAbsolute = 9, keyboardKey = 10 };
constexpr uint32_t leftButton = 0x110; // BTN_LEFT
// One notch of a wheel, in the axis units a compositor reports.
constexpr double notch = 15.0;

wl_proxy* fakeInput = nullptr;

void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, fakeInputInterface.name) == 0 && version >= 4) {
        fakeInput = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &fakeInputInterface, 4));
    }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener listener = {onGlobal, onGlobalRemove};

// The workspace as KWin draws it, through a pipe KWin fills while the call runs.
bool shot(const QString& file)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    auto pixels = std::async(std::launch::async, [fd = fds[0]] {
        QByteArray data;
        char chunk[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0) {
            data.append(chunk, n);
        }
        ::close(fd);
        return data;
    });
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                       QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"));
    {
        const QDBusUnixFileDescriptor writeEnd(fds[1]);
        ::close(fds[1]);
        message.setArguments({QVariantMap{{QStringLiteral("include-cursor"), false}}, QVariant::fromValue(writeEnd)});
    }
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    message = QDBusMessage();
    const QByteArray data = pixels.get();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "KWinInput: the workspace picture failed: %s\n", qPrintable(reply.errorMessage()));
        return false;
    }
    const auto info = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const int width = info.value(QStringLiteral("width")).toInt();
    const int height = info.value(QStringLiteral("height")).toInt();
    const int stride = info.value(QStringLiteral("stride")).toInt();
    const auto format = QImage::Format(info.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || data.size() < qsizetype(stride) * height) {
        std::fprintf(stderr, "KWinInput: the workspace picture came with %lld bytes for %d x %d\n",
                     static_cast<long long>(data.size()), width, height);
        return false;
    }
    const QImage image(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format);
    return image.save(file, "PNG");
}

bool run(wl_display* display, QStringList steps)
{
    bool ok = true;
    while (ok && !steps.isEmpty()) {
        const QString step = steps.takeFirst();
        auto number = [&steps] { return steps.isEmpty() ? 0.0 : steps.takeFirst().toDouble(); };
        if (step == QStringLiteral("to")) {
            const double x = number();
            wl_proxy_marshal(fakeInput, motionAbsolute, wl_fixed_from_double(x), wl_fixed_from_double(number()));
        } else if (step == QStringLiteral("press") || step == QStringLiteral("release")) {
            wl_proxy_marshal(fakeInput, button, leftButton, step == QStringLiteral("press") ? 1u : 0u);
        } else if (step == QStringLiteral("wheel")) {
            // One notch a step, as a wheel turns.
            const int notches = int(number());
            for (int i = 0; i != notches; i += notches > 0 ? 1 : -1) {
                wl_proxy_marshal(fakeInput, axis, uint32_t(WL_POINTER_AXIS_VERTICAL_SCROLL),
                                 wl_fixed_from_double(notches > 0 ? notch : -notch));
                wl_display_roundtrip(display);
                QThread::msleep(30);
            }
        } else if (step == QStringLiteral("key")) {
            const auto code = uint32_t(number());
            wl_proxy_marshal(fakeInput, keyboardKey, code, 1u);
            wl_proxy_marshal(fakeInput, keyboardKey, code, 0u);
        } else if (step == QStringLiteral("wait")) {
            QThread::msleep(static_cast<unsigned long>(number()));
        } else if (step == QStringLiteral("shot") && !steps.isEmpty()) {
            ok = shot(steps.takeFirst());
        } else {
            std::fprintf(stderr, "KWinInput: unknown step %s\n", qPrintable(step));
            ok = false;
        }
        ok = ok && wl_display_roundtrip(display) >= 0;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "KWinInput: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (fakeInput == nullptr) {
        std::fprintf(stderr, "KWinInput: KWin offers no fake input to this program (its desktop entry?)\n");
        return 1;
    }
    // KWin takes no fake events before this.
    wl_proxy_marshal(fakeInput, authenticate, "KWinInput", "the KDE run's clicks and keys");
    wl_display_roundtrip(display);
    bool ok = true;
    if (app.arguments().value(1) == QStringLiteral("--serve")) {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList steps = QString::fromStdString(line).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            std::cout << (run(display, steps) ? "ok" : "failed") << std::endl;
        }
    } else {
        ok = run(display, app.arguments().mid(1));
    }
    wl_proxy_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
