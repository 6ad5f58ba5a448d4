/*
 * Keeps the preferences in memory, loaded once from an INI file (the restore token aside), and
 * saves a changed one straight away. Reads pass through storedText, which reduces a value to text
 * or none; the parse helpers decode it, and what cannot be decoded gives way to a default. Most
 * setters go through assign, which updates the member, stores it with any side effects, then
 * signals. Shortcuts are held as differences from the default bindings, and setBinding and the
 * reset also tell the registrar when one is set. Without a store the members still change and
 * signal, but nothing is saved.
 */
#include "System/AppSettings.h"

#include "Export/ExportFilenameFormatter.h"
#include "Localization/LocalizationManager.h"
#include "Models/ModelJson.h"
#include "Platform/KeyCodeTable.h"
#include "Support/JsonFormat.h"
#include "Support/Numeric.h"
#include "Support/SettingsLocation.h"
#include "System/HotKeyRegistrar.h"
#include "Theme/AppAppearance.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilUIScaleValue.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>

namespace quillora {

namespace {

namespace Key {
// These strings are the file's format: changing one leaves the saved value unread, and the setting
// starts from its default.
constexpr const char* defaultCopyMode = "quillora.defaultCopyMode";
constexpr const char* footerTheme = "quillora.footerTheme";
constexpr const char* exportFormat = "quillora.exportFormat";
constexpr const char* exportScaleMode = "quillora.exportScaleMode";
constexpr const char* retentionPolicy = "quillora.retentionPolicy";
constexpr const char* fileNameTemplate = "quillora.fileNameTemplate";
constexpr const char* hasCompletedOnboarding = "quillora.hasCompletedOnboarding";
constexpr const char* playSound = "quillora.playSound";
constexpr const char* openEditorDirectly = "quillora.openEditorDirectly";
constexpr const char* showBrandWatermark = "quillora.showBrandWatermark";
constexpr const char* freezeScreenOnSelection = "quillora.freezeScreenOnSelection";
constexpr const char* captureCursor = "quillora.captureCursor";
// The stored name differs from the constant's and has to stay as it is for saved rectangles to be
// found.
constexpr const char* lastAreaRect = "quillora.lastAreaAppKitRect";
constexpr const char* appTheme = "quillora.appTheme";
constexpr const char* languagePreference = SettingsLocation::appLanguageKey;
constexpr const char* uiScale = "quillora.uiScale";
constexpr const char* defaultColor = "quillora.defaultColor";
constexpr const char* defaultNumberingOptions = "quillora.defaultNumberingOptions";
constexpr const char* saveDirectoryPath = "quillora.saveDirectoryPath";
constexpr const char* hotKeyOverrides = "quillora.hotKeyOverrides";
// No member stands behind this key: the token is read from the store on each call.
constexpr const char* screenCastRestoreToken = "quillora.screenCastRestoreToken";
} // namespace Key

// A number written in full (INI keeps every value as text), or none.
std::optional<double> parseNumber(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    // None, not 0, for unreadable text, so that a caller can tell a broken value from a stored
    // zero.
    return ok ? std::optional(value) : std::nullopt;
}

// A number that is exactly an integer in int range, or none: "7" and "7.0" count, "7.5" does not.
std::optional<int> parseExactInt(const std::optional<QString>& text)
{
    const auto number = parseNumber(text);
    // NaN is unequal to its own floor and is turned away here. An infinity equals its floor and is
    // left to the checked conversion.
    if (!number || std::floor(*number) != *number)
        return std::nullopt;
    return Numeric::toIntChecked(*number);
}

std::optional<QJsonValue> parseJson(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Wrapped in an array so that any JSON value parses, not only objects and arrays.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text->toUtf8() + "]", &error);
    // The size check keeps the wrapping honest: the text "1,2" becomes [1,2] and parses, but is
    // two values, and an empty text becomes [], which is none.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

// Missing text, broken JSON and JSON that T::fromJson turns down all end as none, so a single
// value_or at the call covers the three cases.
template <typename T>
std::optional<T> decoded(const std::optional<QJsonValue>& json)
{
    if (!json)
        return std::nullopt;
    auto value = T::fromJson(*json);
    return value ? std::optional<T>(*value) : std::nullopt;
}

} // namespace

// Built on first use and never deleted, so it stays usable while other static objects are
// destroyed at exit. Code that the constructor reaches must not call shared(), since the static
// would still be initialising.
AppSettings& AppSettings::shared()
{
    static AppSettings* instance = [] {
        auto* settings = new AppSettings(SettingsLocation::defaultFilePath());
        // The program's stored scale is the process-wide one the views read.
        QuilUIScaleValue::shared().setScale(settings->uiScale());
        // Loading emits no uiScaleChanged, hence the first hand-over above; later changes arrive
        // through this connection. An AppSettings constructed directly is not tied to
        // QuilUIScaleValue in this way.
        connect(settings, &AppSettings::uiScaleChanged, settings,
                [settings] { QuilUIScaleValue::shared().setScale(settings->uiScale()); });
        return settings;
    }();
    return *instance;
}

// A null result is a valid state, not an error for the caller: storedText then finds nothing, so
// the members take their defaults, and write and remove do nothing.
std::unique_ptr<QSettings> AppSettings::openStore(const QString& filePath)
{
    if (SettingsLocation::isUsableFile(filePath))
        return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    std::fprintf(stderr,
                 "quillora: the settings file %s is not a regular file; starting on the default settings, "
                 "which are not saved\n",
                 qPrintable(filePath));
    return nullptr;
}

// Each member is read through storedText, which uses m_store, so m_store must be declared ahead of
// the others in the class: members are initialised in order of declaration, whatever the order
// here. The setters are not used, so loading neither writes the file nor emits a change signal.
AppSettings::AppSettings(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_store(openStore(filePath))
    , m_defaultCopyMode(
          fromRawValue<CopyMode>(storedText(Key::defaultCopyMode).value_or(QString())).value_or(CopyMode::bakedCard))
    , m_footerTheme(storedText(Key::footerTheme) == QStringLiteral("light") ? FooterTheme::light : FooterTheme::dark)
    , m_exportFormat(fromRawValue<ExportImageFormat>(storedText(Key::exportFormat).value_or(QString()))
                         .value_or(ExportImageFormat::png))
    , m_exportScaleMode(storedText(Key::exportScaleMode) == QStringLiteral("compact1x") ? ExportScaleMode::compact1x
                                                                                        : ExportScaleMode::retina2x)
    , m_retentionPolicy([this] {
        // The text "7" becomes the integer 7 and is then looked up as a policy. Text such as "7.5"
        // fails the first step and a number that is no policy's raw value fails the second; both
        // give days30.
        const auto days = parseExactInt(storedText(Key::retentionPolicy));
        return days ? libraryRetentionPolicyFromRawValue(*days).value_or(LibraryRetentionPolicy::days30)
                    : LibraryRetentionPolicy::days30;
    }())
    , m_fileNameTemplate(storedText(Key::fileNameTemplate).value_or(ExportFilenameFormatter::defaultTemplate))
    , m_hasCompletedOnboarding(storedBool(Key::hasCompletedOnboarding, false))
    , m_playSound(storedBool(Key::playSound, true))
    , m_openEditorDirectly(storedBool(Key::openEditorDirectly, false))
    , m_showBrandWatermark(storedBool(Key::showBrandWatermark, true))
    , m_freezeScreenOnSelection(storedBool(Key::freezeScreenOnSelection, true))
    , m_captureCursor(storedBool(Key::captureCursor, false))
    , m_lastAreaRect([this]() -> std::optional<Rect> {
        // There is no default area: a rectangle that is missing or unreadable stays none.
        const auto json = parseJson(storedText(Key::lastAreaRect));
        if (!json)
            return std::nullopt;
        auto rect = ModelJson::rectFromJson(*json);
        return rect ? std::optional(*rect) : std::nullopt;
    }())
    , m_appTheme([this] {
        const auto mode = fromRawValue<AppThemeMode>(storedText(Key::appTheme).value_or(QString()));
        // Comparing with the two explicit modes also sends a missing or unknown name to system.
        return mode == AppThemeMode::obsidianDark || mode == AppThemeMode::blushLight ? *mode : AppThemeMode::system;
    }())
    , m_languagePreference(AppLanguagePreference::fromStorageValue(storedText(Key::languagePreference)))
    , m_uiScale(QuilUIScale::clamp(parseNumber(storedText(Key::uiScale)).value_or(QuilUIScale::defaultScale)))
    , m_defaultColor(decoded<ColorRGBA>(parseJson(storedText(Key::defaultColor))).value_or(NamedColor::electricQuil))
    , m_defaultNumberingOptions(
          decoded<NumberingOptions>(parseJson(storedText(Key::defaultNumberingOptions))).value_or(NumberingOptions()))
    , m_saveDirectoryPath(storedText(Key::saveDirectoryPath).value_or(defaultSaveDirectoryPath()))
    , m_hotKeyOverrides([this] {
        // The overrides are taken or dropped together: when decode gives none, the map is empty
        // and binding() answers with the default for each action.
        const auto text = storedText(Key::hotKeyOverrides);
        if (!text)
            return HotKeyOverrides();
        auto overrides = HotKeyOverridesJson::decode(text->toUtf8());
        return overrides ? *overrides : HotKeyOverrides();
    }())
{
    // The reads after the language have no side effects, so handing the preference over here is
    // the same as handing it over the moment it is read.
    LocalizationManager::shared().applyPreference(m_languagePreference);
}

// Reading ------------------------------------------------------------------------------------

std::optional<QString> AppSettings::storedText(const char* key) const
{
    if (!m_store)
        return std::nullopt;
    const QVariant value = m_store->value(QLatin1String(key));
    // A file read from disk gives text for every plain value; values written earlier in this
    // process come back from QSettings' cache with their types, and count as their text. A
    // list (unquoted commas) or any other kind of value is unreadable.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return value.toString();
    default: return std::nullopt;
    }
}

// Accepts exactly "true" and "false", then any number equal to 1 or 0, so "1" and "1.0" are true.
// Everything else, such as "True", "yes" or "2", gives the fallback, as a missing value does.
bool AppSettings::storedBool(const char* key, bool fallback) const
{
    const auto text = storedText(key);
    if (text == QStringLiteral("true"))
        return true;
    if (text == QStringLiteral("false"))
        return false;
    const auto number = parseNumber(text);
    // An empty optional compares unequal to both numbers, so the dereference below is reached only
    // with a number present.
    if (number == 0.0 || number == 1.0)
        return *number == 1.0;
    return fallback;
}

// Writing ------------------------------------------------------------------------------------

void AppSettings::write(const char* key, const QVariant& value)
{
    if (!m_store)
        return;
    m_store->setValue(QLatin1String(key), value);
    // QSettings would otherwise write when the event loop gets round to it; syncing here keeps the
    // change even if the program dies soon after. The price is file access on each call, in the
    // caller's thread.
    m_store->sync();
}

// When the value cannot be encoded nothing is written, and the file keeps the earlier value while
// the member already holds the new one.
void AppSettings::writeJson(const char* key, const QJsonValue& json)
{
    const auto bytes = JsonFormat::compact(json);
    if (bytes)
        write(key, QString::fromUtf8(*bytes));
}

// With the key gone, the next start finds no text and uses the setting's default.
void AppSettings::remove(const char* key)
{
    if (!m_store)
        return;
    m_store->remove(QLatin1String(key));
    m_store->sync();
}

// Writes the whole map each time, whether it was replaced by setHotKeyOverrides or altered in
// place by setBinding.
void AppSettings::writeHotKeyOverrides()
{
    const auto bytes = HotKeyOverridesJson::encode(m_hotKeyOverrides);
    if (bytes)
        write(Key::hotKeyOverrides, QString::fromUtf8(*bytes));
}

// The order matters: the comparison needs the old member, the store callback may read the new one
// (applyAppearance reads m_appTheme), and listeners are told last, when the value is stored and
// applied. The callback runs for an equal value too, so setting the same value again repeats the
// write and the side effects but emits nothing.
template <typename T, typename Store>
void AppSettings::assign(T& member, const T& value, void (AppSettings::*changed)(), Store&& store)
{
    // Written as !(==): a NaN scale is unequal to everything, so assigning it counts as a change.
    const bool isChange = !(member == value);
    member = value;
    store();
    if (isChange)
        emit(this->*changed)();
}

// For settings whose store step is a plain write. The stored form is passed separately because it
// can differ from the member's type: enums are saved as their raw value.
template <typename T>
void AppSettings::assignStored(T& member, const T& value, const char* key, const QVariant& stored,
                               void (AppSettings::*changed)())
{
    assign(member, value, changed, [&] { write(key, stored); });
}

void AppSettings::setDefaultCopyMode(CopyMode value)
{
    assignStored(m_defaultCopyMode, value, Key::defaultCopyMode, rawValue(value), &AppSettings::defaultCopyModeChanged);
}

void AppSettings::setFooterTheme(FooterTheme value)
{
    assignStored(m_footerTheme, value, Key::footerTheme, rawValue(value), &AppSettings::footerThemeChanged);
}

void AppSettings::setExportFormat(ExportImageFormat value)
{
    assignStored(m_exportFormat, value, Key::exportFormat, rawValue(value), &AppSettings::exportFormatChanged);
}

void AppSettings::setExportScaleMode(ExportScaleMode value)
{
    assignStored(m_exportScaleMode, value, Key::exportScaleMode, rawValue(value), &AppSettings::exportScaleModeChanged);
}

void AppSettings::setRetentionPolicy(LibraryRetentionPolicy value)
{
    assignStored(m_retentionPolicy, value, Key::retentionPolicy, rawValue(value), &AppSettings::retentionPolicyChanged);
}

void AppSettings::setFileNameTemplate(const QString& value)
{
    assignStored(m_fileNameTemplate, value, Key::fileNameTemplate, value, &AppSettings::fileNameTemplateChanged);
}

void AppSettings::setHasCompletedOnboarding(bool value)
{
    assignStored(m_hasCompletedOnboarding, value, Key::hasCompletedOnboarding, value,
                 &AppSettings::hasCompletedOnboardingChanged);
}

void AppSettings::setPlaySound(bool value)
{
    assignStored(m_playSound, value, Key::playSound, value, &AppSettings::playSoundChanged);
}

void AppSettings::setOpenEditorDirectly(bool value)
{
    assignStored(m_openEditorDirectly, value, Key::openEditorDirectly, value, &AppSettings::openEditorDirectlyChanged);
}

void AppSettings::setShowBrandWatermark(bool value)
{
    assignStored(m_showBrandWatermark, value, Key::showBrandWatermark, value, &AppSettings::showBrandWatermarkChanged);
}

void AppSettings::setFreezeScreenOnSelection(bool value)
{
    assignStored(m_freezeScreenOnSelection, value, Key::freezeScreenOnSelection, value,
                 &AppSettings::freezeScreenOnSelectionChanged);
}

void AppSettings::setCaptureCursor(bool value)
{
    assignStored(m_captureCursor, value, Key::captureCursor, value, &AppSettings::captureCursorChanged);
}

void AppSettings::setLastAreaRect(const std::optional<Rect>& value)
{
    assign(m_lastAreaRect, value, &AppSettings::lastAreaRectChanged, [&] {
        // Two levels of optional: the outer one is empty when there is no rectangle, the inner one
        // when encoding failed. Either way the key is removed, so an earlier rectangle does not
        // come back at the next start.
        const auto bytes = value ? std::optional(JsonFormat::compact(ModelJson::rectToJson(*value))) : std::nullopt;
        if (bytes && *bytes)
            write(Key::lastAreaRect, QString::fromUtf8(**bytes));
        else
            remove(Key::lastAreaRect);
    });
}

void AppSettings::setAppTheme(AppThemeMode value)
{
    assign(m_appTheme, value, &AppSettings::appThemeChanged, [&] {
        write(Key::appTheme, rawValue(value));
        // Also applies the interface scale again, after the theme.
        applyAppearance();
    });
}

void AppSettings::setLanguagePreference(const AppLanguagePreference& value)
{
    assign(m_languagePreference, value, &AppSettings::languagePreferenceChanged, [&] {
        write(Key::languagePreference, value.storageValue());
        // Applied before languagePreferenceChanged goes out, so listeners that ask for the active
        // language get the one that follows from the new preference.
        LocalizationManager::shared().applyPreference(value);
    });
}

// An out-of-range scale is put in the member first and then replaced by a nested call with the
// clamped one. Only the nested call writes and applies. Both calls may emit uiScaleChanged, but by
// then the member holds the clamped scale, so listeners read the right value each time and must
// bear being told twice.
void AppSettings::setUiScale(double value)
{
    assign(m_uiScale, value, &AppSettings::uiScaleChanged, [&] {
        const double clamped = QuilUIScale::clamp(value);
        // NaN needs its own test, as its difference compares false with any limit. The nested call
        // ends only because a clamped scale is in range: clamp must give a finite number that it
        // leaves unchanged. A difference of up to 0.0001 counts as rounding and is not corrected
        // in the member.
        if (!std::isfinite(value) || std::abs(clamped - value) > 0.0001)
            setUiScale(clamped);
        else {
            write(Key::uiScale, clamped);
            AppAppearance::applyInterfaceScale(clamped);
        }
    });
}

void AppSettings::setDefaultColor(const ColorRGBA& value)
{
    assign(m_defaultColor, value, &AppSettings::defaultColorChanged,
           [&] { writeJson(Key::defaultColor, value.toJson()); });
}

void AppSettings::setDefaultNumberingOptions(const NumberingOptions& value)
{
    assign(m_defaultNumberingOptions, value, &AppSettings::defaultNumberingOptionsChanged,
           [&] { writeJson(Key::defaultNumberingOptions, value.toJson()); });
}

// Read from the store rather than from a member, so without a store the result is empty even after
// a token was set.
QString AppSettings::screenCastRestoreToken() const
{
    return storedText(Key::screenCastRestoreToken).value_or(QString());
}

// An empty token removes the key, which reads back as empty as well. No signal tells of the
// change.
void AppSettings::setScreenCastRestoreToken(const QString& token)
{
    if (token.isEmpty())
        remove(Key::screenCastRestoreToken);
    else
        write(Key::screenCastRestoreToken, token);
}

// The path is kept as given, even if no such folder exists; saveDirectoryURL checks it at each
// use, so a folder that comes back is used again.
void AppSettings::setSaveDirectoryPath(const QString& value)
{
    assignStored(m_saveDirectoryPath, value, Key::saveDirectoryPath, value, &AppSettings::saveDirectoryPathChanged);
}

void AppSettings::setHotKeyOverrides(const HotKeyOverrides& value)
{
    assign(m_hotKeyOverrides, value, &AppSettings::hotKeyOverridesChanged, [&] { writeHotKeyOverrides(); });
}

// Computed members -----------------------------------------------------------------------------

QUrl AppSettings::saveDirectoryURL() const
{
    // An empty path would resolve against the working folder; a vanished folder would make
    // every save fail. Both fall back to the default folder.
    const QFileInfo stored(m_saveDirectoryPath);
    // The default folder is returned without a check that it exists.
    const QString path =
        !m_saveDirectoryPath.isEmpty() && stored.isDir() ? stored.absoluteFilePath() : defaultSaveDirectoryPath();
    // The closing slash marks a folder when names are resolved against the URL: "a.png" against
    // /home/u/Shots/ gives /home/u/Shots/a.png, but against /home/u/Shots it gives /home/u/a.png.
    return QUrl::fromLocalFile(path.endsWith(u'/') ? path : path + u'/');
}

AppLanguage AppSettings::activeLanguage() const
{
    return LocalizationManager::shared().activeLanguage();
}

QString AppSettings::defaultSaveDirectoryPath()
{
    // Linux desktops keep screenshots in Pictures/Screenshots, and many show no desktop icons.
    // The Pictures folder is the one user-dirs.dirs names, in the user's language; one that
    // names the home folder itself (how xdg-user-dirs turns a folder off) means none.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString home = QDir::homePath();
    // The empty test comes first because QDir takes an empty path to mean the working folder.
    // Without a Pictures folder the result is the home folder itself, with no Screenshots below
    // it.
    if (pictures.isEmpty() || QDir(pictures) == QDir(home))
        return home;
    return QDir(pictures).filePath(QStringLiteral("Screenshots"));
}

// Shortcuts ------------------------------------------------------------------------------------

std::optional<HotKeyBinding> AppSettings::binding(GlobalHotKeyAction action) const
{
    // An entry whose binding is none means that the action has no shortcut, which differs from no
    // entry at all, where the default applies.
    const auto entry = m_hotKeyOverrides.constFind(storageKey(action));
    return entry != m_hotKeyOverrides.cend() ? entry->binding : defaultBinding(action);
}

// Changes one action and leaves the others alone, even if one already has the same keys;
// conflictingActions finds those. Unlike the setters built on assign, it signals even when nothing
// changed.
void AppSettings::setBinding(const std::optional<HotKeyBinding>& binding, GlobalHotKeyAction action)
{
    // A binding equal to the default is not stored, so the action goes on following the default
    // should that change. None is stored as an override unless the default is none as well.
    if (binding == defaultBinding(action))
        m_hotKeyOverrides.remove(storageKey(action));
    else
        m_hotKeyOverrides.insert(storageKey(action), StoredHotKeyOverride{binding});
    writeHotKeyOverrides();
    emit hotKeyOverridesChanged();
    // Comes after the map is updated, so a registrar or listener that asks binding() sees the new
    // keys. Without a registrar the change is only stored and signalled.
    if (m_registrar)
        m_registrar->updateBinding(action, binding);
}

std::vector<GlobalHotKeyAction> AppSettings::conflictingActions(GlobalHotKeyAction action) const
{
    std::vector<GlobalHotKeyAction> conflicts;
    const auto own = binding(action);
    // Two actions without a shortcut would compare equal below, so an unbound action leaves here
    // with no conflicts.
    if (!own)
        return conflicts;
    for (const GlobalHotKeyAction other : GlobalHotKeyActions::allCases) {
        if (other != action && binding(other) == own)
            conflicts.push_back(other);
    }
    return conflicts;
}

void AppSettings::resetHotKeysToDefaults()
{
    // Stores and signals the empty map but does not reach the registrar, which therefore has to
    // reload separately.
    setHotKeyOverrides(HotKeyOverrides());
    if (m_registrar)
        m_registrar->reloadAll(*this);
}

// Gives Print to the full screen and Shift+Print to the area. Each call stores and signals by
// itself, so listeners hear of a state in which only the first has changed. Other actions already
// on these keys keep them.
void AppSettings::applySystemScreenshotReplacementPreset()
{
    setBinding(HotKeyBinding{KeyCodeTable::printKeyCode, 0}, GlobalHotKeyAction::captureFullscreen);
    setBinding(HotKeyBinding{KeyCodeTable::printKeyCode, HotKeyBinding::shiftMask}, GlobalHotKeyAction::captureArea);
    if (m_registrar)
        m_registrar->reloadAll(*this);
}

// Empty when the action has no shortcut, whether by override or by default.
QString AppSettings::shortcutLabel(GlobalHotKeyAction action) const
{
    const auto current = binding(action);
    return current ? current->localizedDisplayString() : QString();
}

// Interface scale --------------------------------------------------------------------------------

namespace {
// Steps closer than this to the current scale do not count as a move.
constexpr double moveTolerance = 0.005;
} // namespace

// Returns whether the scale moved. A next step 0.004 away is within the tolerance and gives false
// with nothing stored; one 0.1 away is set and gives true.
bool AppSettings::zoomInUI()
{
    const double next = QuilUIScale::nextStep(m_uiScale);
    // Written as !(>) so that a NaN difference also counts as no move.
    if (!(std::abs(next - m_uiScale) > moveTolerance))
        return false;
    setUiScale(next);
    return true;
}

bool AppSettings::zoomOutUI()
{
    const double previous = QuilUIScale::previousStep(m_uiScale);
    if (!(std::abs(previous - m_uiScale) > moveTolerance))
        return false;
    setUiScale(previous);
    return true;
}

// A scale within the tolerance of the default is left as it is, not snapped to it, and the result
// is false.
bool AppSettings::resetUIScale()
{
    if (!(std::abs(m_uiScale - QuilUIScale::defaultScale) > moveTolerance))
        return false;
    setUiScale(QuilUIScale::defaultScale);
    return true;
}

// A scale within the steps' own tolerance of a limit counts as at the limit.
bool AppSettings::canZoomInUI() const
{
    return m_uiScale < QuilUIScale::maxScale - QuilUIScale::stepTolerance;
}

// Mirrors canZoomInUI at the lower limit: the tolerance is added, so a scale just above the
// minimum already counts as there.
bool AppSettings::canZoomOutUI() const
{
    return m_uiScale > QuilUIScale::minScale + QuilUIScale::stepTolerance;
}

// Appearance and icon ----------------------------------------------------------------------------

void AppSettings::applyAppearance() const
{
    // Pushes the members' present values out to the application. The constructor does not do this,
    // so a loaded theme or scale shows only after this call or the matching setter.
    AppAppearance::applyTheme(m_appTheme);
    AppAppearance::applyInterfaceScale(m_uiScale);
}

void AppSettings::applyAppIcon() const
{
    AppAppearance::applyAppIcon();
}

} // namespace quillora
