#include "Localization/LocalizationManager.h"
#include "Preferences/AppSettings.h"
#include "Preferences/LookEvents.h"
#include "Theme/AppearanceValue.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

using namespace quillora;

namespace {

// A widget that notes each look it applies in a shared log, and may do more while it does.
class Follower final : public QWidget, public LookFollower {
public:
    Follower(QString name, QStringList& log, QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : QWidget(parent, flags)
        , m_name(std::move(name))
        , m_log(log)
    {
    }

    void applyLook() override
    {
        m_log.append(m_name);
        if (onLook)
            onLook();
    }

    std::function<void()> onLook;

private:
    QString m_name;
    QStringList& m_log;
};

} // namespace

TEST(LookDelivery, EveryFollowerAppliesEachChangeOnceChildrenBeforeTheirWindow)
{
    QStringList log;
    Follower window(QStringLiteral("window"), log);
    auto* plain = new QWidget(&window);
    auto* row = new Follower(QStringLiteral("row"), log, plain);
    new Follower(QStringLiteral("field"), log, row);
    // A pop-up parented to a view is a window of its own: it takes the change once, as a window.
    new Follower(QStringLiteral("popup"), log, row, Qt::Popup);

    LookEvents::deliver();
    EXPECT_EQ(log.indexOf(QStringLiteral("field")), log.indexOf(QStringLiteral("row")) - 1);
    EXPECT_GT(log.indexOf(QStringLiteral("window")), log.indexOf(QStringLiteral("row")))
        << "a window measures its children once they have the new look";
    EXPECT_EQ(log.count(QStringLiteral("popup")), 1);
    for (const QString& name : {QStringLiteral("window"), QStringLiteral("row"), QStringLiteral("field")})
        EXPECT_EQ(log.count(name), 1) << name.toStdString();
}

TEST(LookDelivery, AChildLetGoWhileASiblingAppliesTheLookIsSkipped)
{
    QStringList log;
    Follower window(QStringLiteral("window"), log);
    // The first child lets its sibling go while it applies the look.
    auto* first = new Follower(QStringLiteral("first"), log, &window);
    auto* doomed = new Follower(QStringLiteral("doomed"), log, &window);
    new Follower(QStringLiteral("survivor"), log, &window);
    first->onLook = [&doomed] {
        delete doomed;
        doomed = nullptr;
    };

    LookEvents::deliver();
    EXPECT_FALSE(log.contains(QStringLiteral("doomed")));
    EXPECT_TRUE(log.contains(QStringLiteral("survivor")));
    EXPECT_TRUE(log.contains(QStringLiteral("window")));
}

TEST(LookDelivery, ScaleOfFollowedSettingsAndTheLanguageEachDeliverOnce)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    AppSettings settings(root.filePath(QStringLiteral("Quillora.conf")));
    // Followed by several views: still one change per change.
    LookEvents::follow(settings);
    LookEvents::follow(settings);
    QStringList log;
    Follower window(QStringLiteral("window"), log);

    settings.setUiScale(1.25);
    EXPECT_EQ(log.size(), 1);
    settings.setUiScale(1.25);
    EXPECT_EQ(log.size(), 1) << "an equal scale is no change";

    LocalizationManager& languages = LocalizationManager::shared();
    const AppLanguagePreference before = languages.preference();
    const AppLanguage other = languages.activeLanguage() == AppLanguage::de ? AppLanguage::fr : AppLanguage::de;
    languages.setPreference(AppLanguagePreference::specific(other));
    EXPECT_EQ(log.size(), 2);
    languages.setPreference(before);
}

// A panel that follows nothing itself (the scrolling capture's heads-up panel) still hears each change
// once, from the first follower built on: the appearance, the language, and the interface scale of
// settings no view was built over. Nothing else needs to start the delivery.
TEST(LookDelivery, EachChangeReachesAFollowerThatFollowsNothing)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    AppSettings settings(root.filePath(QStringLiteral("Quillora.conf")));
    struct Change {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    LocalizationManager& languages = LocalizationManager::shared();
    const AppLanguagePreference language = languages.preference();
    const AppLanguage other = languages.activeLanguage() == AppLanguage::de ? AppLanguage::fr : AppLanguage::de;
    const Appearance appearance = AppearanceValue::shared().appearance();
    const Change changes[] = {
        {"appearance",
         [&] {
             AppearanceValue::shared().setAppearance(appearance == Appearance::dark ? Appearance::light
                                                                                    : Appearance::dark);
         },
         [&] { AppearanceValue::shared().setAppearance(appearance); }},
        {"language", [&] { languages.setPreference(AppLanguagePreference::specific(other)); },
         [&] { languages.setPreference(language); }},
        {"interface scale", [&] { settings.setUiScale(1.25); }, [&] { settings.setUiScale(1.0); }},
    };
    QStringList log;
    Follower panel(QStringLiteral("panel"), log, nullptr, Qt::Tool);
    for (const Change& change : changes) {
        log.clear();
        change.change();
        EXPECT_EQ(log, QStringList{QStringLiteral("panel")}) << change.name;
        change.undo();
    }
}
