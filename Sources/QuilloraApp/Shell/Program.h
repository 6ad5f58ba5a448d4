#pragma once

#include <QObject>

#include <memory>

namespace quillora {

class AppDelegate;
class CaptureLibraryStore;
class Wording;
struct InstanceRequest;

// The running program: every long-lived component on its real backend, made once at start and
// kept until the end, with the delegate that ties them together. The one place the real
// backends of the whole program are chosen.
class Program final : public QObject {
    Q_OBJECT

public:
    Program();
    ~Program() override;

    // The launch: tray icon, hot keys, pruning, and the first window unless this is a login launch.
    void start(bool launchedAtLogin);
    AppDelegate& delegate();
    CaptureLibraryStore& library();
    // An error the user must see although the program runs on (a library it cannot write).
    void showStartNotice(const Wording& message);

signals:
    // The tray icon is registered with a tray host (the start-up timings and tests wait for it).
    void trayIconShown();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quillora
