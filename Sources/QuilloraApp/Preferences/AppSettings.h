#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "Actions/HotKeyBinding.h"
#include "Actions/StoredHotKeyOverride.h"
#include "AppSettingsFields.generated.h"
#include "Support/Rect.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace quillora {

class HotKeyRegistrar;

// The user's preferences for the whole process. The plain settings are declared in
// AppSettingsTable.tsv; the ones here have rules of their own. Every setting is read once from
// the settings file when the object is made and written back (and synced) on every assignment.
// Assigning a value equal to the current one still writes it, but notifies nobody. The settings
// apply nothing themselves: the program follows their change signals. Main thread only.
class AppSettings final : public AppSettingsFields {
    Q_OBJECT

public:
    // Change signals of both kinds, the generated and the hand-written, in one list to connect.
    using Signals = std::initializer_list<void (AppSettings::*)()>;

    // Settings over any INI file. The program makes one, over SettingsLocation::defaultFilePath(),
    // where it is wired; tests make their own.
    explicit AppSettings(const QString& filePath, QObject* parent = nullptr);

    // The registrar that shortcut changes re-register through; not owned. None: changes are
    // only stored.
    void setHotKeyRegistrar(HotKeyRegistrar* registrar) { m_registrar = registrar; }

    // The area of the last area capture, in global logical pixels. The file keeps it in the form
    // older versions wrote, y counted up from the bottom of the primary screen, so it is turned
    // over against that screen's height as it is read and written.
    std::optional<Rect> lastAreaRect() const;
    // None, or a rectangle that cannot be written as JSON, removes the stored key.
    void setLastAreaRect(const std::optional<Rect>& value);
    // The primary screen's height for that; by default that of the screen at the origin, else
    // of the first, 900 with none. Tests give one of their own.
    void setPrimaryScreenHeight(std::function<double()> height) { m_primaryScreenHeight = std::move(height); }
    // The interface scale every view draws its texts and sizes at: the one source of it. A change
    // is delivered to the views as a look change (see LookEvents).
    double uiScale() const { return m_uiScale; }
    // A value outside 0.85...1.5 (by more than 0.0001) or not finite is replaced by its clamped
    // value at once, which observers see as a second change; the store always gets the clamped value.
    void setUiScale(double value);
    HotKeyOverrides hotKeyOverrides() const { return m_hotKeyOverrides; }
    // Stores the overrides without registering anything again; the shortcut operations below do that.
    void setHotKeyOverrides(const HotKeyOverrides& value);

    // The screen-cast portal's token for the next session, which the desktop grants without
    // asking again; read from the store each time, since each token is good once. Empty: none.
    QString screenCastRestoreToken() const;
    void setScreenCastRestoreToken(const QString& token);

    // The folder saves go to: saveDirectoryPath when it names an existing folder, else the
    // default one. An empty saveDirectoryPath (none chosen) is the default folder.
    QUrl saveDirectoryURL() const;
    // The folder chosen, else the default one: what the settings window names.
    QString shownSaveDirectoryPath() const;
    AppLanguage activeLanguage() const;
    // Screenshots in the Pictures folder (made by the first save), else the home folder. Read from
    // user-dirs.dirs at each call, so a change there counts at the next save.
    static QString defaultSaveDirectoryPath();

    // The shortcut in force: the override's binding when there is an override, else the default.
    std::optional<HotKeyBinding> binding(GlobalHotKeyAction action) const;
    // Records the shortcut (none clears it; the default removes the override), writes the
    // overrides and re-registers the action.
    void setBinding(const std::optional<HotKeyBinding>& binding, GlobalHotKeyAction action);
    // The other actions whose shortcut in force equals this one's, in declaration order.
    std::vector<GlobalHotKeyAction> conflictingActions(GlobalHotKeyAction action) const;
    void resetHotKeysToDefaults();
    // Print for the full-screen capture and Shift+Print for the area capture, the desktop's
    // usual screenshot keys; other shortcuts are left alone.
    void applySystemScreenshotReplacementPreset();
    // The display string of the shortcut in force, or "" when there is none.
    QString shortcutLabel(GlobalHotKeyAction action) const;

    // Each returns whether the scale moved (by more than 0.005).
    bool zoomInUI();
    bool zoomOutUI();
    bool resetUIScale();
    bool canZoomInUI() const;
    bool canZoomOutUI() const;

signals:
    void lastAreaRectChanged();
    void uiScaleChanged();
    void hotKeyOverridesChanged();

private:
    void writeHotKeyOverrides();

    HotKeyRegistrar* m_registrar = nullptr;

    // As the file keeps it.
    std::optional<Rect> m_storedLastArea;
    std::function<double()> m_primaryScreenHeight;
    double m_uiScale;
    HotKeyOverrides m_hotKeyOverrides;
};

} // namespace quillora
