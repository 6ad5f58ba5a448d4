#pragma once

#include "Settings/SettingsServices.h"
#include "Widgets/KeptWindow.h"

#include <QObject>

namespace quillora {

class AppSettings;
class CaptureLibraryStore;
class DesktopWindows;
class HotKeyManager;
class SettingsView;

// The settings window: made on first show and kept for the life of the process; closing it
// hides it (its view, with the summary and the result line, stays as it was).
class SettingsWindowController final : public QObject, public KeptWindow {
    Q_OBJECT

public:
    static constexpr QSize contentSize{560, 700};
    static constexpr QSize minimumSize{540, 560};

    SettingsWindowController(AppSettings& settings, CaptureLibraryStore& library, HotKeyManager& hotKeys,
                             DesktopWindows& desktop, SettingsServices services, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    void show();
    void retitle();

    SettingsView* view() const { return m_view; }

private:
    void create();
    void followMinimumWidth();

    AppSettings& m_settings;
    CaptureLibraryStore& m_library;
    HotKeyManager& m_hotKeys;
    SettingsServices m_services;
    SettingsView* m_view = nullptr;
};

} // namespace quillora
