/*
 * Pins down the text forms of the supported languages, the choice of one from the system's list,
 * and the stored form of the user's preference. An AppLanguage is one concrete language; an
 * AppLanguagePreference is either "follow the system" or one such language, and turns into an
 * AppLanguage once it is given the system's list. Stored text is read leniently and falls back to
 * the system, while raw values and JSON are matched strictly and can fail. When nothing in the
 * system's list is supported, English is the result.
 */
#include "Localization/AppLanguage.h"
#include "Localization/AppLanguagePreference.h"

#include "Support/ExpectedMatchers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace quillora;

namespace {

// Text that does not parse, or whose top level is not an object, yields an empty object here. A
// typing error in a test input would therefore look like JSON without keys.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

TEST(AppLanguage, CasesCodesAndNames)
{
    // The last field differs from the raw value only for Chinese, where it names the script as
    // well.
    struct Case {
        AppLanguage language;
        const char* raw;
        const char* shortCode;
        const char* nativeName;
        const char* lproj;
    };
    const Case cases[] = {
        {AppLanguage::ru, "ru", "RU", "Русский", "ru"},   {AppLanguage::en, "en", "EN", "English", "en"},
        {AppLanguage::zh, "zh", "ZH", "中文", "zh-Hans"}, {AppLanguage::es, "es", "ES", "Español", "es"},
        {AppLanguage::fr, "fr", "FR", "Français", "fr"},  {AppLanguage::pt, "pt", "PT", "Português (Brasil)", "pt"},
        {AppLanguage::de, "de", "DE", "Deutsch", "de"},
    };
    // Checked first so that indexing by the table's size stays in range. A new language needs a
    // row here too.
    ASSERT_EQ(AppLanguages::allCases.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.raw);
        // The order of allCases is fixed as well, not just its content.
        EXPECT_EQ(AppLanguages::allCases[i], c.language);
        EXPECT_EQ(rawValue(c.language), QString::fromUtf8(c.raw));
        EXPECT_EQ(shortCode(c.language), QString::fromUtf8(c.shortCode));
        EXPECT_EQ(nativeName(c.language), QString::fromUtf8(c.nativeName));
        EXPECT_EQ(lprojCode(c.language), QString::fromUtf8(c.lproj));
        EXPECT_EQ(fromRawValue<AppLanguage>(rawValue(c.language)), c.language);
    }
    // The plain code "zh" must carry the simplified script explicitly.
    EXPECT_EQ(locale(AppLanguage::zh).script(), QLocale::SimplifiedHanScript);
    EXPECT_EQ(locale(AppLanguage::de).language(), QLocale::German);

    // Raw values match exactly: other case, surrounding spaces or a script suffix give nothing.
    // The "zh-Hans" form from lprojCode therefore cannot be read back this way.
    for (const char* text : {"RU", "Ru", "zh-Hans", " ru", "ru ", "", "english", "jp"})
        EXPECT_EQ(fromRawValue<AppLanguage>(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(AppLanguage, SystemResolutionTakesTheFirstSupportedLanguage)
{
    struct Case {
        QStringList preferred;
        AppLanguage expected;
    };
    // Entries are tried in order and only the language piece counts: "ja-JP" is not supported, so
    // "de-DE" after it wins. Empty pieces are skipped, which is why "-fr" still gives French, and
    // "zh-Hant-TW" gives Chinese although its script differs.
    const Case cases[] = {
        {{}, AppLanguage::en},
        {{"ja-JP"}, AppLanguage::en},
        {{"ja-JP", "de-DE"}, AppLanguage::de},
        {{"pt-BR"}, AppLanguage::pt},
        {{"zh-Hant-TW"}, AppLanguage::zh},
        {{"EN_us"}, AppLanguage::en},
        {{"-fr"}, AppLanguage::fr},
        {{"de_DE.UTF-8"}, AppLanguage::de}, // a POSIX locale name: the region piece never matters
        {{"C", "ru"}, AppLanguage::ru},
        {{"", "--", "es"}, AppLanguage::es},
        {{"english", "fra", "it-IT"}, AppLanguage::en},
        {{"ru-RU", "en-US"}, AppLanguage::ru},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLanguages::resolveSystemLanguage(c.preferred), c.expected) << c.preferred.join(',').toStdString();
}

TEST(AppLanguagePreference, ParsesTheStoredText)
{
    const AppLanguagePreference system = AppLanguagePreference::system();
    struct Case {
        // An absent value is kept apart from an empty string, though both mean the system's
        // language.
        std::optional<QString> text;
        AppLanguagePreference expected;
    };
    // The ends are trimmed and case is ignored, so " \nDE \n" is read as "de". Inner spaces stay,
    // so "d e" is unknown, and unknown text means the system's language instead of an error.
    const Case cases[] = {
        {std::nullopt, system},
        {QString(), system},
        {QStringLiteral(""), system},
        {QStringLiteral("   \t "), system},
        {QStringLiteral("system"), system},
        {QStringLiteral("System"), system},
        {QStringLiteral("SYSTEM"), system},
        {QStringLiteral(" \nDE \n"), AppLanguagePreference::specific(AppLanguage::de)},
        {QStringLiteral("  RU  "), AppLanguagePreference::specific(AppLanguage::ru)},
        {QStringLiteral("fr"), AppLanguagePreference::specific(AppLanguage::fr)},
        {QStringLiteral("zh-Hans"), system},
        {QStringLiteral("jp"), system},
        {QStringLiteral("d e"), system},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLanguagePreference::fromStorageValue(c.text), c.expected)
            << (c.text ? c.text->toStdString() : "(absent)");
}

TEST(AppLanguagePreference, CasesStorageAndResolution)
{
    const auto all = AppLanguagePreference::allCases();
    // The system entry plus seven languages. System comes first, hence the offset of one in the
    // loop below.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_TRUE(all[0].isSystem());
    EXPECT_EQ(all[0].storageValue(), QStringLiteral("system"));
    for (std::size_t i = 0; i < AppLanguages::allCases.size(); ++i) {
        EXPECT_EQ(all[i + 1], AppLanguagePreference::specific(AppLanguages::allCases[i]));
        EXPECT_EQ(all[i + 1].storageValue(), rawValue(AppLanguages::allCases[i]));
    }
    for (const AppLanguagePreference& p : all) {
        EXPECT_EQ(AppLanguagePreference::fromStorageValue(p.storageValue()), p);
        EXPECT_EQ(p.id(), p.storageValue());
    }
    EXPECT_NE(AppLanguagePreference::system(), AppLanguagePreference::specific(AppLanguage::en));
    EXPECT_NE(AppLanguagePreference::specific(AppLanguage::de), AppLanguagePreference::specific(AppLanguage::fr));

    const QStringList french{QStringLiteral("fr")};
    // A specific choice ignores the system's list; only the system choice consults it.
    EXPECT_EQ(AppLanguagePreference::specific(AppLanguage::en).resolvedLanguage(french), AppLanguage::en);
    EXPECT_EQ(AppLanguagePreference::system().resolvedLanguage(french), AppLanguage::fr);
    EXPECT_EQ(AppLanguagePreference::system().resolvedLanguage({}), AppLanguage::en);
}

TEST(AppLanguagePreference, KeyedJsonForm)
{
    // The object's key names the case, and the language sits under "_0" inside it.
    EXPECT_EQ(AppLanguagePreference::system().toJson(), json(R"({"system":{}})"));
    EXPECT_EQ(AppLanguagePreference::specific(AppLanguage::de).toJson(), json(R"({"specific":{"_0":"de"}})"));
    for (const AppLanguagePreference& p : AppLanguagePreference::allCases()) {
        const auto decoded = AppLanguagePreference::fromJson(p.toJson());
        ASSERT_THAT(decoded, test::IsOk());
        EXPECT_EQ(*decoded, p);
    }

    struct Case {
        const char* json;
        std::optional<AppLanguagePreference> expected;
    };
    // Unlike stored text, JSON takes the language only in its exact raw form, so "DE" fails here.
    // The value under either key must be an object.
    const Case cases[] = {
        {R"({"system":{}})", AppLanguagePreference::system()},
        {R"({"specific":{"_0":"pt"}})", AppLanguagePreference::specific(AppLanguage::pt)},
        {R"({"system":{},"note":1})", AppLanguagePreference::system()}, // other members are ignored
        {R"({"specific":{"_0":"DE"}})", std::nullopt},
        {R"({"specific":{"_0":7}})", std::nullopt},
        {R"({"specific":{}})", std::nullopt},
        {R"({"specific":"de"})", std::nullopt},
        {R"({"system":true})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto decoded = AppLanguagePreference::fromJson(json(c.json));
        EXPECT_EQ(decoded.hasValue(), c.expected.has_value()) << c.json;
        // The check above reports a mismatch without stopping the test, so both sides are tested
        // before they are dereferenced.
        if (decoded && c.expected) {
            EXPECT_EQ(*decoded, *c.expected) << c.json;
        }
    }

    // Only the two known keys are counted: the first two inputs have none, the third has both.
    // Each is a type mismatch with the same message.
    for (const char* wrongCount : {R"({})", R"({"other":{}})", R"({"system":{},"specific":{"_0":"de"}})"}) {
        const auto decoded = AppLanguagePreference::fromJson(json(wrongCount));
        ASSERT_THAT(decoded, test::HasError(ErrorCode::typeMismatch)) << wrongCount;
        EXPECT_EQ(decoded.error().message, QStringLiteral("Invalid number of keys found, expected one."));
    }
    // Built directly because the json helper can only return objects. The bare word is valid as
    // stored text but not as JSON.
    EXPECT_FALSE(AppLanguagePreference::fromJson(QJsonValue(QStringLiteral("system"))).hasValue());
}
