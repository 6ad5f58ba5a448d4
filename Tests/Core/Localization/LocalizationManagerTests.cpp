/*
 * Checks how the shared localisation manager turns a preference into an active language and when
 * it signals a change. One test reads facts recorded around the creation of the manager; the
 * others use a fixture that puts the shared object back to French first. They then call
 * applyPreference or setPreference and count signals with spies. The desktop language list is
 * process-wide too, so it is overridden with fixed values.
 */
#include "LocalizationStartup.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationCatalog.h"
#include "Localization/LocalizationManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quillora;

namespace {

// The manager is process-wide: every test starts from French with the desktop list fr-FR.
class LocalizationManagerTest : public ::testing::Test {
protected:
    // The desktop list is replaced before the preference is applied, so a later switch to the
    // system preference resolves to French on any machine. If the assertion fails, GoogleTest does
    // not run the test body.
    void SetUp() override
    {
        AppLanguages::setPreferredLanguagesOverride(QStringList{QStringLiteral("fr-FR")});
        manager.applyPreference(AppLanguagePreference::specific(AppLanguage::fr));
        ASSERT_EQ(manager.activeLanguage(), AppLanguage::fr);
    }
    // Puts back the list that a test may have replaced, as the one using pt-BR does. The
    // preference is left alone because SetUp applies it anew.
    void TearDown() override { AppLanguages::setPreferredLanguagesOverride(QStringList{QStringLiteral("fr-FR")}); }

    LocalizationManager& manager = LocalizationManager::shared();
};

// Names the language explicitly, so the expected text does not depend on the manager under test.
QString select(AppLanguage language)
{
    return LocalizationCatalog::text(L10nKey::toolSelect, language);
}

} // namespace

TEST(LocalizationStartup, TheStoredPreferenceWinsOnlyOnceTheManagerExists)
{
    const auto& facts = test::localizationStartupFacts();
    // Until the manager exists, lookups without a language follow the desktop, not the stored "de".
    EXPECT_EQ(facts.resolvedBeforeCreation, QStringLiteral("Sélection"));
    EXPECT_EQ(facts.preference, AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_EQ(facts.activeLanguage, AppLanguage::de);
    EXPECT_EQ(facts.resolvedAfterCreation, QStringLiteral("Auswählen"));
    EXPECT_EQ(facts.postsAtCreation, 0);
    EXPECT_EQ(facts.postsOnFirstApply, 0);
}

TEST_F(LocalizationManagerTest, AnEqualLanguagePostsNothing)
{
    // The spies are created after SetUp has applied French, so they count only what the two calls
    // below emit.
    QSignalSpy posts(&manager, &LocalizationManager::activeLanguageChanged);
    QSignalSpy preferenceChanges(&manager, &LocalizationManager::preferenceChanged);
    manager.applyPreference(AppLanguagePreference::specific(AppLanguage::fr));
    manager.setPreference(AppLanguagePreference::specific(AppLanguage::fr));
    EXPECT_EQ(posts.count(), 0);
    EXPECT_EQ(preferenceChanges.count(), 0);
}

TEST_F(LocalizationManagerTest, AChangePostsOnceWithTheNewLanguageAfterEverythingIsUpdated)
{
    QSignalSpy posts(&manager, &LocalizationManager::activeLanguageChanged);
    // Starts with a language the test never applies, so a handler that did not run cannot pass for
    // one that saw German.
    AppLanguage seenActive = AppLanguage::en;
    QString seenText, seenResolved;
    const auto connection = QObject::connect(&manager, &LocalizationManager::activeLanguageChanged, [&] {
        seenActive = manager.activeLanguage();
        seenText = L10n::t(L10nKey::toolSelect);
        seenResolved = L10n::resolve(L10nKey::toolSelect);
    });

    manager.applyPreference(AppLanguagePreference::specific(AppLanguage::de));
    // Posted synchronously, within the call.
    ASSERT_EQ(posts.count(), 1);
    EXPECT_EQ(posts.at(0).at(0).value<AppLanguage>(), AppLanguage::de);
    EXPECT_EQ(seenActive, AppLanguage::de);
    EXPECT_EQ(seenText, QStringLiteral("Auswählen"));
    EXPECT_EQ(seenResolved, QStringLiteral("Auswählen"));

    manager.applyPreference(AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_EQ(posts.count(), 1);
    manager.setPreference(AppLanguagePreference::specific(AppLanguage::zh));
    ASSERT_EQ(posts.count(), 2);
    EXPECT_EQ(posts.at(1).at(0).value<AppLanguage>(), AppLanguage::zh);
    // The manager outlives this test, and the handler refers to local variables, so the connection
    // has to go before they do.
    QObject::disconnect(connection);
}

TEST_F(LocalizationManagerTest, SystemResolvingToTheLanguageInUsePostsNothing)
{
    QSignalSpy posts(&manager, &LocalizationManager::activeLanguageChanged);
    QSignalSpy preferenceChanges(&manager, &LocalizationManager::preferenceChanged);
    // The preference moves from French to system, which is a change of its own, but fr-FR resolves
    // to French again and the language stays put.
    manager.applyPreference(AppLanguagePreference::system());
    EXPECT_TRUE(manager.preference().isSystem());
    EXPECT_EQ(preferenceChanges.count(), 1);
    EXPECT_EQ(manager.activeLanguage(), AppLanguage::fr);
    EXPECT_EQ(posts.count(), 0);

    // German and then system gives two posts, the second with the French that the desktop list
    // resolves to.
    manager.applyPreference(AppLanguagePreference::specific(AppLanguage::de));
    manager.applyPreference(AppLanguagePreference::system());
    ASSERT_EQ(posts.count(), 2);
    EXPECT_EQ(posts.at(1).at(0).value<AppLanguage>(), AppLanguage::fr);
}

TEST_F(LocalizationManagerTest, TheDesktopListCountsOnlyAtTheNextApply)
{
    manager.applyPreference(AppLanguagePreference::system());
    QSignalSpy posts(&manager, &LocalizationManager::activeLanguageChanged);
    // Replacing the list does not notify the manager, so French stays active although system is
    // the preference.
    AppLanguages::setPreferredLanguagesOverride(QStringList{QStringLiteral("pt-BR")});
    EXPECT_EQ(manager.activeLanguage(), AppLanguage::fr);

    // Setting an equal preference changes nothing; applying one always resolves again.
    manager.setPreference(AppLanguagePreference::system());
    EXPECT_EQ(manager.activeLanguage(), AppLanguage::fr);
    EXPECT_EQ(L10n::resolve(L10nKey::toolSelect), select(AppLanguage::fr));
    EXPECT_EQ(posts.count(), 0);

    // The preference is the same as before; only the new list makes the result differ, with pt-BR
    // resolving to Portuguese.
    manager.applyPreference(AppLanguagePreference::system());
    EXPECT_EQ(manager.activeLanguage(), AppLanguage::pt);
    ASSERT_EQ(posts.count(), 1);
    EXPECT_EQ(posts.at(0).at(0).value<AppLanguage>(), AppLanguage::pt);
    EXPECT_EQ(L10n::resolve(L10nKey::toolSelect), select(AppLanguage::pt));
}

TEST_F(LocalizationManagerTest, TheActiveLanguageIsAnObservableProperty)
{
    // Goes through the meta-object, as code that knows a property only by its name does. The index
    // is -1 if the property does not exist.
    const int index = manager.metaObject()->indexOfProperty("activeLanguage");
    ASSERT_GE(index, 0);
    const QMetaProperty property = manager.metaObject()->property(index);
    EXPECT_TRUE(property.hasNotifySignal());
    // Spies on the signal declared for the property, whatever its name, so this also shows that
    // the declared signal is the one emitted.
    QSignalSpy notifications(&manager, property.notifySignal());
    manager.applyPreference(AppLanguagePreference::specific(AppLanguage::es));
    EXPECT_EQ(notifications.count(), 1);
    EXPECT_EQ(manager.property("activeLanguage").value<AppLanguage>(), AppLanguage::es);
}
