/*
 * Checks how texts are looked up, how their placeholders are filled and how they follow a change
 * of language. The active language lives in the shared LocalizationManager, so the fixture sets it
 * to English before each of its tests, and tests switch it with use(). L10n::t reads that state,
 * and L10n::resolve does so unless it is given a language, while the catalog returns the raw
 * template of a named language. A Wording keeps its key and arguments and builds the text when
 * read. The last two tests work on plain strings and need no fixture.
 */
#include "Localization/L10n.h"
#include "Localization/LocalizationCatalog.h"
#include "Localization/LocalizationManager.h"
#include "Localization/Wording.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace quillora;

namespace {

class L10nTest : public ::testing::Test {
protected:
    // A test may end in another language, and the manager outlives it. Setting English up front
    // keeps the result independent of the order of the tests.
    void SetUp() override { use(AppLanguage::en); }
    static void use(AppLanguage language)
    {
        LocalizationManager::shared().applyPreference(AppLanguagePreference::specific(language));
    }
};

// Returns the template with its placeholders unfilled and leaves the active language alone.
QString text(L10nKey key, AppLanguage language)
{
    return LocalizationCatalog::text(key, language);
}

} // namespace

TEST_F(L10nTest, FillsPlaceholdersInTheActiveLanguage)
{
    EXPECT_EQ(L10n::t(L10nKey::libraryCopyTitle, {{"title", "x"}}), QStringLiteral("x (copy)"));
    use(AppLanguage::de);
    // The expected text is built from the German template, so rewording the translation does not
    // break the test. The inequality below shows that German really differs from English.
    const QString german = text(L10nKey::libraryCopyTitle, AppLanguage::de);
    EXPECT_EQ(L10n::t(L10nKey::libraryCopyTitle, {{"title", "x"}}),
              QString(german).replace(QStringLiteral("{title}"), QStringLiteral("x")));
    EXPECT_NE(german, text(L10nKey::libraryCopyTitle, AppLanguage::en));
    EXPECT_EQ(L10n::t(L10nKey::toolSelect), QStringLiteral("Auswählen"));

    use(AppLanguage::en);
    EXPECT_EQ(L10n::t(L10nKey::appEditorWindowTitle, L10nTable{{QStringLiteral("title"), QStringLiteral("Shot")}}),
              QStringLiteral("Quillora — Shot"));
    // Numbers can be passed as they are: 12 appears as "12".
    EXPECT_EQ(L10n::t(L10nKey::settingsStorageSummary, {{"size", "2 MB"}, {"count", 12}, {"pinned", 3}}),
              QStringLiteral("Used: 2 MB (captures: 12, pinned: 3)"));
}

// A wording kept by a panel speaks whichever language is active when it is read, its keyed
// placeholder values included; fixed values stay as given.
TEST_F(L10nTest, AWordingSpeaksTheLanguageActiveWhenRead)
{
    const Wording copied(L10nKey::toastCopiedFromTray, {{QStringLiteral("mode"), L10nKey::copyModeImageOnlyName}});
    const Wording saved(L10nKey::toastSavedFile, {{QStringLiteral("file"), QStringLiteral("Shot.png")}});
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::ru}) {
        use(language);
        EXPECT_EQ(copied.text(), L10n::t(L10nKey::toastCopiedFromTray,
                                         {{QStringLiteral("mode"), L10n::t(L10nKey::copyModeImageOnlyName)}}));
        EXPECT_EQ(saved.text(), L10n::t(L10nKey::toastSavedFile, {{QStringLiteral("file"), "Shot.png"}}));
    }
    EXPECT_NE(copied.text(), text(L10nKey::toastCopiedFromTray, AppLanguage::en));
    EXPECT_EQ(Wording().text(), QString());
    EXPECT_TRUE(Wording().isEmpty());
    // Equality covers the key and the arguments; the next check differs in the file name alone.
    EXPECT_EQ(Wording(L10nKey::toastCropReset), Wording(L10nKey::toastCropReset));
    EXPECT_NE(saved, Wording(L10nKey::toastSavedFile, {{QStringLiteral("file"), QStringLiteral("Other.png")}}));
}

TEST_F(L10nTest, MissingArgumentsStayExtraOnesAreIgnoredLaterPairsWin)
{
    // An unfilled placeholder stays visible in the text, braces included, instead of turning into
    // a blank.
    EXPECT_EQ(L10n::t(L10nKey::appEditorWindowTitle), QStringLiteral("Quillora — {title}"));
    EXPECT_EQ(L10n::t(L10nKey::appEditorWindowTitle, {{"name", "x"}, {"count", 2}}),
              QStringLiteral("Quillora — {title}"));
    EXPECT_EQ(L10n::t(L10nKey::settingsStorageSummary, {{"size", "1 KB"}}),
              QStringLiteral("Used: 1 KB (captures: {count}, pinned: {pinned})"));
    EXPECT_EQ(L10n::t(L10nKey::appEditorWindowTitle, {{"title", "first"}, {"title", "second"}}),
              QStringLiteral("Quillora — second"));
    // The last pair wins even with another name between the two and a value of another type.
    EXPECT_EQ(L10n::t(L10nKey::appEditorWindowTitle, {{"title", "a"}, {"count", 1}, {"title", 7}}),
              QStringLiteral("Quillora — 7"));
    // Values go in verbatim, whatever they hold.
    EXPECT_EQ(L10n::t(L10nKey::appEditorWindowTitle, {{"title", "$1 \\1 %1"}}), QStringLiteral("Quillora — $1 \\1 %1"));
    // Names must match exactly: neither the capital letter nor the leading space is forgiven.
    EXPECT_EQ(L10n::t(L10nKey::appEditorWindowTitle, {{"Title", "x"}, {" title", "y"}}),
              QStringLiteral("Quillora — {title}"));
}

TEST_F(L10nTest, ResolveWorksOnAnyThread)
{
    use(AppLanguage::zh);
    const QString chinese = text(L10nKey::toolSelect, AppLanguage::zh);
    ASSERT_EQ(chinese, QStringLiteral("选择"));

    // The workers write these by reference, and the checks read them only after join() and wait(),
    // so no lock is needed.
    QString fromStdThread, fromQThread, withLanguage, withArguments;
    std::thread worker([&] {
        fromStdThread = L10n::resolve(L10nKey::toolSelect);
        withLanguage = L10n::resolve(L10nKey::toolSelect, AppLanguage::de);
        withArguments =
            L10n::resolve(L10nKey::libraryCopyTitle, AppLanguage::en, {{QStringLiteral("title"), QStringLiteral("y")}});
    });
    worker.join();
    // QThread::create hands ownership to the caller, hence the unique_ptr.
    std::unique_ptr<QThread> thread(QThread::create([&] { fromQThread = L10n::resolve(L10nKey::toolSelect); }));
    thread->start();
    // Waits at most ten seconds, so a blocked lookup fails the test instead of hanging it.
    ASSERT_TRUE(thread->wait(10000));

    EXPECT_EQ(fromStdThread, chinese);
    EXPECT_EQ(fromQThread, chinese);
    EXPECT_EQ(withLanguage, QStringLiteral("Auswählen"));
    EXPECT_EQ(withArguments, QStringLiteral("y (copy)"));

    // Many readers while the main thread switches languages: every read is one of the two texts.
    std::atomic<bool> stop = false;
    // Readers only count unexpected texts; the main thread checks the total once they have
    // finished.
    std::atomic<int> odd = 0;
    std::vector<std::thread> readers;
    // The readers use locals by reference, so they must be joined before the test returns.
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const QString s = L10n::resolve(L10nKey::toolSelect);
                if (s != chinese && s != QStringLiteral("Select"))
                    ++odd;
            }
        });
    // Even steps set English and odd ones Chinese. Chinese is also active before the loop, so the
    // two accepted texts cover the readers' whole run.
    for (int i = 0; i < 200; ++i)
        use(i % 2 ? AppLanguage::zh : AppLanguage::en);
    // Must come before the joins, as the readers loop until they see it.
    stop = true;
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(odd.load(), 0);
}

TEST(L10n, InterpolateReplacesEveryOccurrence)
{
    // "x" is present with an empty value, so its placeholder vanishes, whereas a name missing from
    // the table is left in place.
    const L10nTable table{{QStringLiteral("count"), QStringLiteral("3")}, {QStringLiteral("x"), QString()}};
    EXPECT_EQ(L10n::interpolate(QStringLiteral("{count}/{count}{x}!"), table), QStringLiteral("3/3!"));
    // Inner spaces, other case and a missing closing brace each prevent a match.
    EXPECT_EQ(L10n::interpolate(QStringLiteral("{ count } {Count} {count"), table),
              QStringLiteral("{ count } {Count} {count"));
    EXPECT_EQ(L10n::interpolate(QStringLiteral("no placeholders"), table), QStringLiteral("no placeholders"));
    EXPECT_EQ(L10n::interpolate(QStringLiteral("{a}"), {}), QStringLiteral("{a}"));
}

TEST(L10n, ExtractPlaceholders)
{
    using Set = QSet<QString>;
    // A name may hold letters of any script, digits and underscores. The results fit reading from
    // an opening brace to the next closing one as a single candidate: in "{a{b}c}{d}" that is
    // "a{b", which is no valid name, so "b" is not found and the search goes on to "d".
    const std::pair<const char*, Set> cases[] = {
        {"", {}},
        {"no braces at all", {}},
        {"{title} has {count}", {"title", "count"}},
        {"{count} and {count}", {"count"}},
        {"{a_1}", {"a_1"}},
        {"{a{b}", {}},
        {"{}", {}},
        {"{a b}", {}},
        {"{a-b}", {}},
        {"{open", {}},
        {"{{x}}", {}},
        {"}{x}", {"x"}},
        {"{a{b}c}{d}", {"d"}},
        {"{größe} {数}", {"größe", "数"}},
        {"{Title}{X9}", {"Title", "X9"}},
    };
    // Sets are compared, so a repeated name counts once and order does not matter.
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(L10n::extractPlaceholders(QString::fromUtf8(input)), expected) << input;
}
