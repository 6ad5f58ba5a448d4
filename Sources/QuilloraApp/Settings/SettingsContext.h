#pragma once

#include "Settings/SettingsServices.h"

namespace quillora {

class AppSettings;
class CaptureLibraryStore;
class HotKeyManager;
class HotKeyRecordingAction;

// What every section of the settings form works on; owned by the settings view.
struct SettingsContext {
    AppSettings& settings;
    CaptureLibraryStore& library;
    HotKeyManager& hotKeys;
    SettingsServices services;
    // The one shortcut row recording, shared by the Hotkeys rows.
    HotKeyRecordingAction& recordingAction;
};

} // namespace quillora
