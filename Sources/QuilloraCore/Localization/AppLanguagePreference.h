#pragma once

#include "Localization/AppLanguage.h"
#include "Support/Expected.h"

#include <QJsonValue>

#include <optional>
#include <vector>

namespace quillora {

// What the user picked: follow the desktop's language list, or one fixed language.
class AppLanguagePreference {
public:
    static AppLanguagePreference system() { return AppLanguagePreference(); }
    static AppLanguagePreference specific(AppLanguage language) { return AppLanguagePreference(language); }

    // system first, then each language in catalogue order.
    static std::vector<AppLanguagePreference> allCases();

    // Trimmed and case-folded stored text; absent, empty, "system" or unknown text is system.
    static AppLanguagePreference fromStorageValue(const std::optional<QString>& text);

    bool isSystem() const { return !m_language.has_value(); }
    std::optional<AppLanguage> language() const { return m_language; }

    QString storageValue() const;
    QString id() const { return storageValue(); }
    AppLanguage resolvedLanguage(const QStringList& preferredLanguages) const;

    // The keyed form of an enumeration with a payload: {"system":{}} or {"specific":{"_0":"de"}}.
    QJsonValue toJson() const;
    static Expected<AppLanguagePreference> fromJson(const QJsonValue& json);

    friend bool operator==(const AppLanguagePreference&, const AppLanguagePreference&) = default;

private:
    AppLanguagePreference() = default;
    explicit AppLanguagePreference(AppLanguage language) : m_language(language) {}

    std::optional<AppLanguage> m_language;
};

} // namespace quillora
