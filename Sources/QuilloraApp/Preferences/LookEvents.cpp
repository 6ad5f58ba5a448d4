#include "Preferences/LookEvents.h"

#include "Localization/LocalizationManager.h"
#include "Preferences/AppSettings.h"
#include "Theme/AppearanceValue.h"
#include "Theme/QuilUIScaleValue.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace quillora::LookEvents {

namespace {

// Carries the change down every window's tree: Qt hands an event of its own type to the receiver
// alone, so the application's filter passes it on to the children, as QWidget does LanguageChange.
class Delivery final : public QObject {
public:
    Delivery()
    {
        connect(&AppearanceValue::shared(), &AppearanceValue::appearanceChanged, this, [] { deliver(); });
        connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, this, [] { deliver(); });
        connect(&QuilUIScaleValue::shared(), &QuilUIScaleValue::scaleChanged, this, [] { deliver(); });
        if (qApp)
            qApp->installEventFilter(this);
    }

    void follow(const AppSettings& settings)
    {
        if (m_followed.contains(&settings))
            return;
        m_followed.insert(&settings);
        connect(&settings, &AppSettings::uiScaleChanged, this, [] { deliver(); });
        connect(&settings, &QObject::destroyed, this, [this, key = &settings] { m_followed.remove(key); });
    }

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
    QSet<const AppSettings*> m_followed;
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
    (void)delivery();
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
    delivery().follow(settings);
}

} // namespace quillora::LookEvents

namespace quillora {

LookFollower::LookFollower()
{
    (void)LookEvents::delivery();
}

} // namespace quillora
