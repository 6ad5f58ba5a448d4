#pragma once

#include "Export/CopyMode.h"
#include "Export/ExportScaleMode.h"
#include "Export/LibraryRetentionPolicy.h"
#include "Localization/AppLanguagePreference.h"
#include "Models/ColorRGBA.h"
#include "Models/NumberingOptions.h"
#include "Platform/ExportImageFormat.h"
#include "Rendering/FooterTheme.h"
#include "Support/Rect.h"
#include "System/GlobalHotKeyAction.h"
#include "System/HotKeyBinding.h"
#include "System/StoredHotKeyOverride.h"
#include "Theme/AppThemeMode.h"

#include <QObject>
#include <QSettings>

#include <QString>
#include <QUrl>
#include <memory>

#include <optional>
#include <vector>

namespace quillora {

class HotKeyRegistrar;

// The user's preferences for the whole process. Every setting is read once from the settings
// file when the object is made and written back (and synced) on every assignment. Assigning a
// value equal to the current one still writes it and runs its side effect, but notifies nobody.
// Main thread only.
class AppSettings final : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        quillora::CopyMode defaultCopyMode READ defaultCopyMode WRITE setDefaultCopyMode NOTIFY defaultCopyModeChanged)
    Q_PROPERTY(quillora::FooterTheme footerTheme READ footerTheme WRITE setFooterTheme NOTIFY footerThemeChanged)
    Q_PROPERTY(
        quillora::ExportImageFormat exportFormat READ exportFormat WRITE setExportFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(quillora::ExportScaleMode exportScaleMode READ exportScaleMode WRITE setExportScaleMode NOTIFY
                   exportScaleModeChanged)
    Q_PROPERTY(quillora::LibraryRetentionPolicy retentionPolicy READ retentionPolicy WRITE setRetentionPolicy NOTIFY
                   retentionPolicyChanged)
    Q_PROPERTY(QString fileNameTemplate READ fileNameTemplate WRITE setFileNameTemplate NOTIFY fileNameTemplateChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE setHasCompletedOnboarding NOTIFY
                   hasCompletedOnboardingChanged)
    Q_PROPERTY(bool playSound READ playSound WRITE setPlaySound NOTIFY playSoundChanged)
    Q_PROPERTY(
        bool openEditorDirectly READ openEditorDirectly WRITE setOpenEditorDirectly NOTIFY openEditorDirectlyChanged)
    Q_PROPERTY(
        bool showBrandWatermark READ showBrandWatermark WRITE setShowBrandWatermark NOTIFY showBrandWatermarkChanged)
    Q_PROPERTY(bool freezeScreenOnSelection READ freezeScreenOnSelection WRITE setFreezeScreenOnSelection NOTIFY
                   freezeScreenOnSelectionChanged)
    Q_PROPERTY(bool captureCursor READ captureCursor WRITE setCaptureCursor NOTIFY captureCursorChanged)
    Q_PROPERTY(
        std::optional<quillora::Rect> lastAreaRect READ lastAreaRect WRITE setLastAreaRect NOTIFY lastAreaRectChanged)
    Q_PROPERTY(quillora::AppThemeMode appTheme READ appTheme WRITE setAppTheme NOTIFY appThemeChanged)
    Q_PROPERTY(quillora::AppLanguagePreference languagePreference READ languagePreference WRITE setLanguagePreference
                   NOTIFY languagePreferenceChanged)
    Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY uiScaleChanged)
    Q_PROPERTY(quillora::ColorRGBA defaultColor READ defaultColor WRITE setDefaultColor NOTIFY defaultColorChanged)
    Q_PROPERTY(quillora::NumberingOptions defaultNumberingOptions READ defaultNumberingOptions WRITE
                   setDefaultNumberingOptions NOTIFY defaultNumberingOptionsChanged)
    Q_PROPERTY(
        QString saveDirectoryPath READ saveDirectoryPath WRITE setSaveDirectoryPath NOTIFY saveDirectoryPathChanged)
    Q_PROPERTY(quillora::HotKeyOverrides hotKeyOverrides READ hotKeyOverrides WRITE setHotKeyOverrides NOTIFY
                   hotKeyOverridesChanged)
    Q_PROPERTY(bool canZoomInUI READ canZoomInUI NOTIFY uiScaleChanged)
    Q_PROPERTY(bool canZoomOutUI READ canZoomOutUI NOTIFY uiScaleChanged)

public:
    // The process's settings, over SettingsLocation::defaultFilePath(); made on first use. Its
    // uiScale drives QuilUIScaleValue::shared().
    static AppSettings& shared();

    // Settings over any INI file. Only shared() and tests make one: the program has exactly one.
    explicit AppSettings(const QString& filePath, QObject* parent = nullptr);

    // The registrar that shortcut changes re-register through; not owned. None: changes are
    // only stored.
    void setHotKeyRegistrar(HotKeyRegistrar* registrar) { m_registrar = registrar; }

    CopyMode defaultCopyMode() const { return m_defaultCopyMode; }
    void setDefaultCopyMode(CopyMode value);
    FooterTheme footerTheme() const { return m_footerTheme; }
    void setFooterTheme(FooterTheme value);
    ExportImageFormat exportFormat() const { return m_exportFormat; }
    void setExportFormat(ExportImageFormat value);
    ExportScaleMode exportScaleMode() const { return m_exportScaleMode; }
    void setExportScaleMode(ExportScaleMode value);
    LibraryRetentionPolicy retentionPolicy() const { return m_retentionPolicy; }
    void setRetentionPolicy(LibraryRetentionPolicy value);
    QString fileNameTemplate() const { return m_fileNameTemplate; }
    void setFileNameTemplate(const QString& value);
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    void setHasCompletedOnboarding(bool value);
    bool playSound() const { return m_playSound; }
    void setPlaySound(bool value);
    bool openEditorDirectly() const { return m_openEditorDirectly; }
    void setOpenEditorDirectly(bool value);
    bool showBrandWatermark() const { return m_showBrandWatermark; }
    void setShowBrandWatermark(bool value);
    bool freezeScreenOnSelection() const { return m_freezeScreenOnSelection; }
    void setFreezeScreenOnSelection(bool value);
    bool captureCursor() const { return m_captureCursor; }
    void setCaptureCursor(bool value);
    // The area of the last area capture, in global screen coordinates with a bottom-left origin.
    std::optional<Rect> lastAreaRect() const { return m_lastAreaRect; }
    // None, or a rectangle that cannot be written as JSON, removes the stored key.
    void setLastAreaRect(const std::optional<Rect>& value);
    AppThemeMode appTheme() const { return m_appTheme; }
    // Applies the appearance again after every assignment.
    void setAppTheme(AppThemeMode value);
    AppLanguagePreference languagePreference() const { return m_languagePreference; }
    // Hands the preference to the localisation manager after every assignment.
    void setLanguagePreference(const AppLanguagePreference& value);
    double uiScale() const { return m_uiScale; }
    // A value outside 0.85...1.5 (by more than 0.0001) or not finite is replaced by its clamped
    // value at once, which observers see as a second change; the store always gets the clamped value.
    void setUiScale(double value);
    ColorRGBA defaultColor() const { return m_defaultColor; }
    // A colour that cannot be written as JSON is kept in memory and leaves the store as it was.
    void setDefaultColor(const ColorRGBA& value);
    NumberingOptions defaultNumberingOptions() const { return m_defaultNumberingOptions; }
    void setDefaultNumberingOptions(const NumberingOptions& value);
    // As stored, possibly empty; saves go to saveDirectoryURL().
    QString saveDirectoryPath() const { return m_saveDirectoryPath; }
    void setSaveDirectoryPath(const QString& value);
    HotKeyOverrides hotKeyOverrides() const { return m_hotKeyOverrides; }
    // Stores the overrides without registering anything again; the shortcut operations below do that.
    void setHotKeyOverrides(const HotKeyOverrides& value);

    // The screen-cast portal's token for the next session, which the desktop grants without
    // asking again; read from the store each time, since each token is good once. Empty: none.
    QString screenCastRestoreToken() const;
    void setScreenCastRestoreToken(const QString& token);

    // The folder saves go to: saveDirectoryPath when it names an existing folder, else the
    // default (Desktop, else Pictures, else home).
    QUrl saveDirectoryURL() const;
    AppLanguage activeLanguage() const;
    // Screenshots in the Pictures folder (made by the first save), else the home folder.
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

    // The theme's palette on the application and a repaint of its windows; system restores
    // the palette the application started with.
    void applyAppearance() const;
    // The application icon from the program's icon resource; unchanged when it is missing.
    void applyAppIcon() const;

signals:
    void defaultCopyModeChanged();
    void footerThemeChanged();
    void exportFormatChanged();
    void exportScaleModeChanged();
    void retentionPolicyChanged();
    void fileNameTemplateChanged();
    void hasCompletedOnboardingChanged();
    void playSoundChanged();
    void openEditorDirectlyChanged();
    void showBrandWatermarkChanged();
    void freezeScreenOnSelectionChanged();
    void captureCursorChanged();
    void lastAreaRectChanged();
    void appThemeChanged();
    void languagePreferenceChanged();
    void uiScaleChanged();
    void defaultColorChanged();
    void defaultNumberingOptionsChanged();
    void saveDirectoryPathChanged();
    void hotKeyOverridesChanged();

private:
    std::optional<QString> storedText(const char* key) const;
    static std::unique_ptr<QSettings> openStore(const QString& filePath);
    bool storedBool(const char* key, bool fallback) const;
    void write(const char* key, const QVariant& value);
    void writeJson(const char* key, const QJsonValue& json);
    void remove(const char* key);
    void writeHotKeyOverrides();
    // The steps of every setter: note whether the value changes, assign it, store it (with any
    // side effect), and only then notify, and only of a real change.
    template <typename T, typename Store>
    void assign(T& member, const T& value, void (AppSettings::*changed)(), Store&& store);
    // The same with the value written under one key.
    template <typename T>
    void assignStored(T& member, const T& value, const char* key, const QVariant& stored,
                      void (AppSettings::*changed)());

    // None when the file is something other than a regular file: the settings then live in
    // memory only and are never written.
    std::unique_ptr<QSettings> m_store;
    HotKeyRegistrar* m_registrar = nullptr;

    CopyMode m_defaultCopyMode;
    FooterTheme m_footerTheme;
    ExportImageFormat m_exportFormat;
    ExportScaleMode m_exportScaleMode;
    LibraryRetentionPolicy m_retentionPolicy;
    QString m_fileNameTemplate;
    bool m_hasCompletedOnboarding;
    bool m_playSound;
    bool m_openEditorDirectly;
    bool m_showBrandWatermark;
    bool m_freezeScreenOnSelection;
    bool m_captureCursor;
    std::optional<Rect> m_lastAreaRect;
    AppThemeMode m_appTheme;
    AppLanguagePreference m_languagePreference;
    double m_uiScale;
    ColorRGBA m_defaultColor;
    NumberingOptions m_defaultNumberingOptions;
    QString m_saveDirectoryPath;
    HotKeyOverrides m_hotKeyOverrides;
};

} // namespace quillora
