#include "Preferences/LookEvents.h"

#include "Localization/LocalizationManager.h"
#include "Preferences/AppSettings.h"
#include "Theme/AppearanceValue.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace quillora::LookEvents {

namespace {

// Carries the change down every window's tree: Qt hands an event of its own type to the receiver
// alone, so the application's filter passes it on to the children, as QWidget does LanguageChange.
class Delivery final : public QObject {
public:
    Delivery()
    {
        connect(&AppearanceValue::shared(), &AppearanceValue::appearanceChanged, this, &Delivery::changed);
        connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, this, &Delivery::changed);
        if (qApp)
            qApp->installEventFilter(this);
    }

    void follow(const AppSettings& settings)
    {
        if (!m_followed.insert(&settings).second)
            return;
        connect(&settings, &AppSettings::uiScaleChanged, this, &Delivery::changed);
        connect(&settings, &QObject::destroyed, this, [this, key = &settings] { m_followed.erase(key); });
    }

    // The look being delivered now.
    void delivering() { m_delivered = look(); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != type())
            return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget)
            return false;
        QList<QPointer<QWidget>> children;
        for (QObject* child : widget->children())
            if (auto* childWidget = qobject_cast<QWidget*>(child); childWidget && !childWidget->isWindow())
                children.append(childWidget);
        for (const QPointer<QWidget>& child : children)
            if (child)
                QCoreApplication::sendEvent(child, event);
        // Last, so that a parent measures and places its children in the new look.
        if (auto* follower = dynamic_cast<LookFollower*>(widget))
            follower->applyLook();
        return true;
    }

private:
    // What the views draw with: a delivery is due only when some of it changed.
    struct Look {
        Appearance appearance;
        AppLanguage language;
        std::vector<std::pair<const AppSettings*, double>> followedScales;
        bool operator==(const Look&) const = default;
    };

    Look look() const
    {
        Look now{AppearanceValue::shared().appearance(), LocalizationManager::shared().activeLanguage(), {}};
        for (const AppSettings* settings : m_followed)
            now.followedScales.emplace_back(settings, settings->uiScale());
        return now;
    }

    // A change announced again, or undone before it was delivered, is not delivered again: the
    // announcement finds the look as it was delivered.
    void changed()
    {
        if (m_delivered && *m_delivered == look())
            return;
        deliver();
    }

    std::set<const AppSettings*> m_followed;
    std::optional<Look> m_delivered;
};

Delivery& delivery()
{
    static Delivery* instance = new Delivery;
    return *instance;
}

} // namespace

QEvent::Type type()
{
    static const auto registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

void deliver()
{
    if (!qobject_cast<QApplication*>(qApp))
        return;
    delivery().delivering();
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        if (!window)
            continue;
        QEvent change(type());
        QCoreApplication::sendEvent(window, &change);
    }
}

void follow(const AppSettings& settings)
{
    // The delivery lives on the main thread with the windows; settings made elsewhere (read where
    // their file might block) are no window's.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    delivery().follow(settings);
}

} // namespace quillora::LookEvents

namespace quillora {

LookFollower::LookFollower()
{
    (void)LookEvents::delivery();
}

} // namespace quillora
