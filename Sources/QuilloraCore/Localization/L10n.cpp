/*
 * Looks up interface texts and fills in their {name} placeholders. t uses the active language of
 * the shared LocalizationManager, while resolve takes a language and falls back to the locked one.
 * The variants with arguments fetch the text first and pass it to interpolate.
 */
#include "Localization/L10n.h"

#include "Localization/LocalizationCatalog.h"
#include "Localization/LocalizationManager.h"

namespace quillora::L10n {

QString t(L10nKey key)
{
    return LocalizationCatalog::text(key, LocalizationManager::shared().activeLanguage());
}

QString t(L10nKey key, std::initializer_list<std::pair<QString, L10nArgument>> arguments)
{
    L10nTable table;
    for (const auto& [name, value] : arguments) {
        bool replaced = false;
        // A repeated name overwrites the earlier value in its place: a=1, b=2, a=3 gives a=3, b=2.
        for (auto& entry : table) {
            if (entry.first == name) {
                entry.second = value.text;
                replaced = true;
            }
        }
        if (!replaced)
            table.append({name, value.text});
    }
    return t(key, table);
}

QString t(L10nKey key, const L10nTable& arguments)
{
    return interpolate(t(key), arguments);
}

QString resolve(L10nKey key, std::optional<AppLanguage> language)
{
    return LocalizationCatalog::text(key, language.value_or(LocalizationManager::lockedLanguage()));
}

QString resolve(L10nKey key, std::optional<AppLanguage> language, const L10nTable& arguments)
{
    return interpolate(resolve(key, language), arguments);
}

QString interpolate(const QString& text, const L10nTable& arguments)
{
    QString result = text;
    // Every occurrence of a name is replaced, in table order; a placeholder without an argument
    // stays visible as {name}.
    for (const auto& [name, value] : arguments)
        result.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return result;
}

QSet<QString> extractPlaceholders(const QString& text)
{
    QSet<QString> names;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('{')) {
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) {
            ++i;
            continue;
        }
        const QString candidate = text.mid(i + 1, close - i - 1);
        bool valid = !candidate.isEmpty();
        // Names are letters, digits and underscores, so "{count} of {a b}" yields only "count".
        for (QChar c : candidate)
            if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                valid = false;
        if (valid)
            names.insert(candidate);
        // Reading resumes after the closing brace whether or not the name was accepted.
        i = close + 1;
    }
    return names;
}

} // namespace quillora::L10n
