/*
 * Keeps the preferences that need more than a plain read and write: the last capture area, the
 * interface scale, the shortcut overrides and the screen-cast token. The constructor loads the
 * first three from the settings file into members, which the getters then answer from, while the
 * token is read from the file at each call. Setters that go through assign change the member
 * first, store it next and signal last. Setting one binding, the reset and the preset also tell
 * the registrar, if one is set, once the new shortcuts are stored.
 */
#include "Preferences/AppSettings.h"

#include "Actions/HotKeyRegistrar.h"
#include "Localization/LocalizationManager.h"
#include "Models/ModelJson.h"
#include "Preferences/HotKeyCodec.h"
#include "Preferences/LookEvents.h"
#include "Theme/QuilUIScale.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <cmath>

namespace quillora {

using AppSettingsRules::assign;

namespace {

namespace Key {
// These strings are the names on disk: changing one makes the value already stored under the old
// name unreachable.
constexpr const char* lastAreaRect = "quillora.lastAreaAppKitRect";
constexpr const char* uiScale = "quillora.uiScale";
constexpr const char* hotKeyOverrides = "quillora.hotKeyOverrides";
constexpr const char* screenCastRestoreToken = "quillora.screenCastRestoreToken";
} // namespace Key

double qtPrimaryScreenHeight()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* s : screens) {
        if (s->geometry().topLeft() == QPoint(0, 0)) {
            return s->geometry().height();
        }
    }
    return screens.isEmpty() ? 900.0 : screens.front()->geometry().height();
}

// Between global logical pixels and the stored form, y up from the bottom of a screen of that
// height; the same turn both ways.
Rect turnedOver(const Rect& rect, double primaryScreenHeight)
{
    // With a height of 900, a rectangle spanning y 100 to 300 gets y = 900 - 300 = 600; turned
    // again, its far edge is 800 and y is back to 100. Standardizing first matters because the sum
    // relies on maxY being the larger edge.
    const Rect r = rect.standardized();
    return Rect(r.minX(), primaryScreenHeight - r.maxY(), r.width(), r.height());
}

} // namespace

AppSettings::AppSettings(const QString& filePath, QObject* parent)
    : AppSettingsFields(filePath, parent)
    , m_storedLastArea([this]() -> std::optional<Rect> {
        // Kept as stored, not turned over here, because the height function can still be replaced
        // after construction.
        const auto json = AppSettingsRules::parseJson(file().text(Key::lastAreaRect));
        if (!json)
            return std::nullopt;
        auto rect = ModelJson::rectFromJson(*json);
        return rect ? std::optional(*rect) : std::nullopt;
    }())
    , m_primaryScreenHeight(qtPrimaryScreenHeight)
    , m_uiScale(QuilUIScale::clamp(
          AppSettingsRules::parseNumber(file().text(Key::uiScale)).value_or(QuilUIScale::defaultScale)))
    , m_hotKeyOverrides([this] {
        const auto text = file().text(Key::hotKeyOverrides);
        if (!text)
            return HotKeyOverrides();
        // Decoding is all or nothing: text with one unreadable entry yields no overrides, so every
        // action starts on its default shortcut.
        auto overrides = HotKeyCodec::decode(text->toUtf8());
        return overrides ? *overrides : HotKeyOverrides();
    }())
{
    // The views draw at this interface scale: a change of it is a look change.
    LookEvents::follow(*this);
}

// Settings with rules of their own ------------------------------------------------------------

void AppSettings::writeHotKeyOverrides()
{
    // Works from the member, so callers must change m_hotKeyOverrides first. If encoding fails,
    // the file keeps its earlier text while memory holds the new overrides.
    const auto bytes = HotKeyCodec::encode(m_hotKeyOverrides);
    if (bytes)
        file().write(Key::hotKeyOverrides, QString::fromUtf8(*bytes));
}

std::optional<Rect> AppSettings::lastAreaRect() const
{
    if (!m_storedLastArea)
        return std::nullopt;
    // The height is asked for at each call, so the result follows a change of primary screen: a
    // stored y of 600 with height 200 reads as 100 on a 900 high screen and as 280 on a 1080 high
    // one.
    return turnedOver(*m_storedLastArea, m_primaryScreenHeight());
}

void AppSettings::setLastAreaRect(const std::optional<Rect>& value)
{
    // Turned over before the comparison in assign, so a change is judged between two values in the
    // stored form.
    const std::optional<Rect> stored =
        value ? std::optional(turnedOver(*value, m_primaryScreenHeight())) : std::nullopt;
    assign(*this, m_storedLastArea, stored, &AppSettings::lastAreaRectChanged, [&] {
        const auto text = stored ? AppSettingsRules::jsonText(ModelJson::rectToJson(*stored)) : std::nullopt;
        if (text)
            file().write(Key::lastAreaRect, *text);
        else
            file().remove(Key::lastAreaRect);
    });
}

void AppSettings::setUiScale(double value)
{
    assign(*this, m_uiScale, value, &AppSettings::uiScaleChanged, [&] {
        const double clamped = QuilUIScale::clamp(value);
        // Setting 2.0 first puts 2.0 in the member, then the nested call replaces it with 1.5,
        // writes that and signals; the outer assign signals afterwards, when the getter already
        // gives 1.5. The recursion ends only if clamp returns a finite value that it would itself
        // leave unchanged. A value within 0.0001 of its clamped one stays in the member as given,
        // while the file gets the clamped one.
        if (!std::isfinite(value) || std::abs(clamped - value) > 0.0001)
            setUiScale(clamped);
        else
            file().write(Key::uiScale, clamped);
    });
}

QString AppSettings::screenCastRestoreToken() const
{
    return file().text(Key::screenCastRestoreToken).value_or(QString());
}

void AppSettings::setScreenCastRestoreToken(const QString& token)
{
    // No token is stored as a missing key, which the getter reads back as an empty string.
    if (token.isEmpty())
        file().remove(Key::screenCastRestoreToken);
    else
        file().write(Key::screenCastRestoreToken, token);
}

void AppSettings::setHotKeyOverrides(const HotKeyOverrides& value)
{
    assign(*this, m_hotKeyOverrides, value, &AppSettings::hotKeyOverridesChanged, [&] { writeHotKeyOverrides(); });
}

// Computed members -----------------------------------------------------------------------------

QUrl AppSettings::saveDirectoryURL() const
{
    // An empty or relative path would resolve against the working folder; a vanished folder
    // would make every save fail. All fall back to the default folder, read anew each time.
    const QFileInfo stored(saveDirectoryPath());
    const QString path = QDir::isAbsolutePath(saveDirectoryPath()) && stored.isDir() ? stored.absoluteFilePath()
                                                                                     : defaultSaveDirectoryPath();
    // The trailing slash marks the URL as a folder: a file name resolved against a URL without it
    // would replace the last path segment instead of being added below it.
    return QUrl::fromLocalFile(path.endsWith(u'/') ? path : path + u'/');
}

QString AppSettings::shownSaveDirectoryPath() const
{
    // Tests only for an empty path, so a chosen folder that has since vanished is still named here
    // although saveDirectoryURL falls back to the default.
    return saveDirectoryPath().isEmpty() ? defaultSaveDirectoryPath() : saveDirectoryPath();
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
    // Compared as QDir objects rather than as strings, so a trailing slash on one of the paths
    // makes no difference.
    if (pictures.isEmpty() || QDir(pictures) == QDir(home))
        return home;
    return QDir(pictures).filePath(QStringLiteral("Screenshots"));
}

// Shortcuts ------------------------------------------------------------------------------------

std::optional<HotKeyBinding> AppSettings::binding(GlobalHotKeyAction action) const
{
    const auto entry = m_hotKeyOverrides.constFind(storageKey(action));
    // An entry with no binding means the user cleared the shortcut, so it must be returned as none
    // and not fall through to the default; only a missing entry does that.
    return entry != m_hotKeyOverrides.cend() ? entry->binding : defaultBinding(action);
}

void AppSettings::setBinding(const std::optional<HotKeyBinding>& binding, GlobalHotKeyAction action)
{
    // A default binding is kept as the absence of an entry. That includes setting none for an
    // action that has no default.
    if (binding == defaultBinding(action))
        m_hotKeyOverrides.remove(storageKey(action));
    else
        m_hotKeyOverrides.insert(storageKey(action), StoredHotKeyOverride{binding});
    writeHotKeyOverrides();
    // Emitted without comparing old and new, so setting the same binding twice signals twice,
    // unlike setHotKeyOverrides.
    emit hotKeyOverridesChanged();
    if (m_registrar)
        m_registrar->updateBinding(action, binding);
}

std::vector<GlobalHotKeyAction> AppSettings::conflictingActions(GlobalHotKeyAction action) const
{
    std::vector<GlobalHotKeyAction> conflicts;
    const auto own = binding(action);
    // Actions without a shortcut conflict with nothing; without this exit, two cleared actions
    // would compare equal and be reported.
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
    // This stores and signals but registers nothing, so the registrar has to be told to reload
    // separately.
    setHotKeyOverrides(HotKeyOverrides());
    if (m_registrar)
        m_registrar->reloadAll(*this);
}

void AppSettings::applySystemScreenshotReplacementPreset()
{
    // Each setBinding call writes the file and signals by itself, so observers of the first signal
    // see the full-screen shortcut changed and the area shortcut still the old one. The reload
    // below runs once both are stored.
    setBinding(HotKeyBinding{QKeyCombination(Qt::Key_Print), {}}, GlobalHotKeyAction::captureFullscreen);
    setBinding(HotKeyBinding{Qt::ShiftModifier | Qt::Key_Print, {}}, GlobalHotKeyAction::captureArea);
    if (m_registrar)
        m_registrar->reloadAll(*this);
}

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

bool AppSettings::zoomInUI()
{
    const double next = QuilUIScale::nextStep(m_uiScale);
    // If the next step from 1.498 is 1.5, the distance of 0.002 is no move and nothing is stored
    // or signalled. The negated form also makes a NaN difference count as no move.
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

bool AppSettings::resetUIScale()
{
    // A scale within the tolerance of the default is left as it is, not snapped to it.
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

bool AppSettings::canZoomOutUI() const
{
    return m_uiScale > QuilUIScale::minScale + QuilUIScale::stepTolerance;
}

} // namespace quillora
