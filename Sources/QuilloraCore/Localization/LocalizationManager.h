#pragma once

#include "Localization/AppLanguagePreference.h"

#include <QObject>

namespace quillora {

// The process-wide language state: the user's preference and the language in use. Lives on
// the main thread; a copy of the active language is kept for lookups from other threads.
class LocalizationManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(quillora::AppLanguage activeLanguage READ activeLanguage NOTIFY activeLanguageChanged)

public:
    // Created on first use from the stored "quillora.appLanguage"; posts nothing then.
    static LocalizationManager& shared();

    AppLanguagePreference preference() const { return m_preference; }
    // An equal value changes nothing; a different one re-resolves the active language.
    void setPreference(const AppLanguagePreference& preference);
    AppLanguage activeLanguage() const { return m_activeLanguage; }

    // Stores the preference and always re-resolves (refreshing the cross-thread copy).
    void applyPreference(const AppLanguagePreference& preference);

    // The cross-thread copy: the system resolution until the manager exists, then the active language.
    static AppLanguage lockedLanguage();

signals:
    void preferenceChanged();
    // Emitted synchronously, once per real change of the active language and never at creation,
    // after everything is updated: lookups from a handler already give the new language's texts.
    void activeLanguageChanged(quillora::AppLanguage language);

private:
    LocalizationManager();
    void reresolve();

    AppLanguagePreference m_preference = AppLanguagePreference::system();
    AppLanguage m_activeLanguage = AppLanguage::en;
};

} // namespace quillora

Q_DECLARE_METATYPE(quillora::AppLanguage)
