#include "Onboarding/OnboardingWindowController.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingView.h"
#include "Support/Scheduler.h"
#include "System/AppSettings.h"
#include "Widgets/HidingWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace quillora {

OnboardingWindowController::OnboardingWindowController(AppSettings& settings, HotKeyManager& hotKeys,
                                                       OnboardingServices services, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_hotKeys(hotKeys)
    , m_services(std::move(services))
{
    connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, this,
            &OnboardingWindowController::retitle);
}

OnboardingWindowController::~OnboardingWindowController()
{
    delete m_window;
}

void OnboardingWindowController::create()
{
    m_window = new HidingWindow;
    m_window->setObjectName(QStringLiteral("onboardingWindow"));
    m_window->setMinimumSize(minimumSize);
    m_window->resize(contentSize);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The close button completes the guide as Skip does.
    m_window->setOnClose([this] {
        m_settings.setHasCompletedOnboarding(true);
        reportVisibility(false);
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        m_window->move(available.center() - QPoint(contentSize.width() / 2, contentSize.height() / 2));
    }
}

void OnboardingWindowController::installFreshView()
{
    if (m_view) {
        m_window->layout()->removeWidget(m_view);
        m_view->deleteLater();
    }
    if (m_services.readShortcutGuide)
        m_services.shortcutGuide = m_services.readShortcutGuide();
    const QPointer<OnboardingWindowController> self(this);
    m_view = new OnboardingView(
        m_settings, m_hotKeys, m_services,
        [self] {
            if (self)
                self->complete(self->m_onOpenDemo);
        },
        [self] {
            if (self)
                self->complete(self->m_onFinish);
        },
        m_window);
    m_window->layout()->addWidget(m_view);
    m_window->resize(contentSize);
}

void OnboardingWindowController::complete(const std::function<void()>& handOver)
{
    m_settings.setHasCompletedOnboarding(true);
    if (m_window)
        m_window->close();
    if (handOver)
        handOver();
}

void OnboardingWindowController::show()
{
    const bool created = !m_window;
    if (created)
        create();
    retitle();
    if (created || !m_window->isVisible())
        installFreshView();
    reportVisibility(true);
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    raise();
    // Window managers may hand the focus back to the previous window once the map is done;
    // asking again on the next turn wins.
    if (m_services.scheduler) {
        const QPointer<OnboardingWindowController> self(this);
        m_services.scheduler->schedule(std::chrono::milliseconds(0), this, [self] {
            if (self)
                self->raise();
        });
    }
}

void OnboardingWindowController::retitle()
{
    if (m_window)
        m_window->setWindowTitle(L10n::t(L10nKey::onboardingWindowTitle));
}

} // namespace quillora
