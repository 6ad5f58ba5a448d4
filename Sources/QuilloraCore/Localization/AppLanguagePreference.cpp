/*
 * Converts the language choice to and from its stored forms and resolves it to an actual language.
 * An empty m_language stands for following the system, and storageValue, toJson and
 * resolvedLanguage each branch on it. Reading differs by form: unusable stored text quietly
 * becomes system, whereas unusable JSON yields a typeMismatch error.
 */
#include "Localization/AppLanguagePreference.h"

#include <QJsonObject>

namespace quillora {

std::vector<AppLanguagePreference> AppLanguagePreference::allCases()
{
    std::vector<AppLanguagePreference> cases{system()};
    for (AppLanguage language : AppLanguages::allCases)
        cases.push_back(specific(language));
    return cases;
}

AppLanguagePreference AppLanguagePreference::fromStorageValue(const std::optional<QString>& text)
{
    if (!text)
        return system();
    // " DE " becomes "de" and selects German; "system" is no language name, so it reaches the last
    // return like unknown text.
    const QString folded = text->trimmed().toLower();
    if (auto language = fromRawValue<AppLanguage>(folded))
        return specific(*language);
    return system();
}

QString AppLanguagePreference::storageValue() const
{
    return m_language ? rawValue(*m_language) : QStringLiteral("system");
}

AppLanguage AppLanguagePreference::resolvedLanguage(const QStringList& preferredLanguages) const
{
    return m_language ? *m_language : AppLanguages::resolveSystemLanguage(preferredLanguages);
}

QJsonValue AppLanguagePreference::toJson() const
{
    if (!m_language)
        return QJsonObject{{QStringLiteral("system"), QJsonObject()}};
    return QJsonObject{{QStringLiteral("specific"), QJsonObject{{QStringLiteral("_0"), rawValue(*m_language)}}}};
}

Expected<AppLanguagePreference> AppLanguagePreference::fromJson(const QJsonValue& json)
{
    const auto typeMismatch = [](const QString& message) { return Error(ErrorCode::typeMismatch, message); };
    if (!json.isObject())
        return typeMismatch(QStringLiteral("Expected to decode a keyed object."));
    const QJsonObject object = json.toObject();
    const bool hasSystem = object.contains(QStringLiteral("system"));
    const bool hasSpecific = object.contains(QStringLiteral("specific"));
    // Equal flags mean both keys or neither; exactly one must be there. Other keys are not looked
    // at.
    if (hasSystem == hasSpecific)
        return typeMismatch(QStringLiteral("Invalid number of keys found, expected one."));
    if (hasSystem) {
        if (!object.value(QStringLiteral("system")).isObject())
            return typeMismatch(QStringLiteral("Expected an object for the case system."));
        return system();
    }
    const QJsonValue payload = object.value(QStringLiteral("specific"));
    // toObject gives an empty object for a payload of another type, so this lookup can come before
    // the check below.
    const QJsonValue code = payload.toObject().value(QStringLiteral("_0"));
    if (!payload.isObject() || !code.isString())
        return typeMismatch(QStringLiteral("Expected a language code for the case specific."));
    // The code is matched as it stands, without the trimming and case folding of fromStorageValue.
    if (auto language = fromRawValue<AppLanguage>(code.toString()))
        return specific(*language);
    return typeMismatch(QStringLiteral("Cannot initialize AppLanguage from invalid String value ") + code.toString());
}

} // namespace quillora
