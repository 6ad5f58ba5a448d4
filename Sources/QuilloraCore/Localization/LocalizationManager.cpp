/*
 * Keeps the language preference and the language it resolves to, starting from the stored setting.
 * Every resolution ends in an atomic copy, which other threads read instead of the object. Nothing
 * here writes the preference back to the settings file.
 */
#include "Localization/LocalizationManager.h"

#include "Support/SettingsLocation.h"

#include <QSettings>

#include <atomic>

namespace quillora {

namespace {

std::atomic<int>& languageLock()
{
    // Seeded from the system languages, so a reader gets a valid value even before the manager is
    // built.
    static std::atomic<int> language{
        static_cast<int>(AppLanguages::resolveSystemLanguage(AppLanguages::systemPreferredLanguages()))};
    return language;
}

std::optional<QString> storedLanguage()
{
    const QString path = SettingsLocation::defaultFilePath();
    if (!SettingsLocation::isUsableFile(path))
        return std::nullopt;
    QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(QLatin1String(SettingsLocation::appLanguageKey));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

} // namespace

LocalizationManager& LocalizationManager::shared()
{
    // Never deleted, so code running during static destruction can still use it.
    static LocalizationManager* instance = new LocalizationManager();
    return *instance;
}

LocalizationManager::LocalizationManager()
    : m_preference(AppLanguagePreference::fromStorageValue(storedLanguage()))
    , m_activeLanguage(m_preference.resolvedLanguage(AppLanguages::systemPreferredLanguages()))
{
    languageLock().store(static_cast<int>(m_activeLanguage));
}

AppLanguage LocalizationManager::lockedLanguage()
{
    return static_cast<AppLanguage>(languageLock().load());
}

void LocalizationManager::setPreference(const AppLanguagePreference& preference)
{
    if (preference == m_preference)
        return;
    m_preference = preference;
    // Handlers of this signal still see the previous active language, because resolving comes
    // next.
    emit preferenceChanged();
    reresolve();
}

void LocalizationManager::applyPreference(const AppLanguagePreference& preference)
{
    if (!(preference == m_preference)) {
        m_preference = preference;
        emit preferenceChanged();
    }
    // Runs even for an equal preference, since the system languages may have changed meanwhile.
    reresolve();
}

void LocalizationManager::reresolve()
{
    const AppLanguage resolved = m_preference.resolvedLanguage(AppLanguages::systemPreferredLanguages());
    const bool changed = resolved != m_activeLanguage;
    m_activeLanguage = resolved;
    // Stored before the signal, so handlers that look up texts through the atomic copy get the new
    // language.
    languageLock().store(static_cast<int>(resolved));
    if (changed)
        emit activeLanguageChanged(resolved);
}

} // namespace quillora
