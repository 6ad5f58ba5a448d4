#include "Onboarding/OnboardingWindowController.h"

#include "Localization/L10n.h"
#include "Onboarding/OnboardingView.h"
#include "Preferences/AppSettings.h"
#include "Support/Scheduler.h"
#include "Widgets/HidingWindow.h"
#include "Widgets/ScreenFit.h"

#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillora {

OnboardingWindowController::OnboardingWindowController(AppSettings& settings, HotKeyManager& hotKeys,
                                                       DesktopWindows& desktop, OnboardingServices services,
                                                       QObject* parent)
    : QObject(parent)
    , KeptWindow(desktop)
    , m_settings(settings)
    , m_hotKeys(hotKeys)
    , m_services(std::move(services))
{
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
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The close button completes the guide as Skip does.
    m_window->setOnClose([this] {
        m_settings.setHasCompletedOnboarding(true);
        reportVisibility(false);
    });
    m_window->setOnLook([this] {
        retitle();
        // Queued: the view's new fonts and texts have their layout by then.
        QMetaObject::invokeMethod(this, &OnboardingWindowController::growToContent, Qt::QueuedConnection);
    });
    // Escape closes the guide as its close button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_window);
    connect(escape, &QShortcut::activated, m_window, &QWidget::close);
}

void OnboardingWindowController::installFreshView()
{
    if (m_view) {
        m_window->layout()->removeWidget(m_view);
        m_view->deleteLater();
    }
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
    // The window's minimum holds, shrunk to what the screen has room for.
    m_view->setMinimumSize(0, 0);
    m_window->layout()->addWidget(m_view);
    // Queued: the step just shown has its layout by then.
    connect(m_view, &OnboardingView::stepChanged, this, &OnboardingWindowController::growToContent,
            Qt::QueuedConnection);
    // Centred on its screen each time it comes up afresh.
    ScreenFit::apply(*m_window, wantedSize(), minimumSize);
}

QSize OnboardingWindowController::wantedSize()
{
    const double scale = std::max(1.0, m_settings.uiScale());
    const int width = std::max(contentSize.width(), int(std::lround(contentSize.width() * scale)));
    const int height =
        m_view ? std::max(contentSize.height(), m_view->heightShowingEveryStep(width)) : contentSize.height();
    return {width, height};
}

void OnboardingWindowController::growToContent()
{
    if (!m_window || !m_window->isVisible() || !m_view)
        return;
    const QSize wanted = wantedSize().expandedTo(m_window->size());
    if (wanted == m_window->size())
        return;
    ScreenFit::grow(*m_window, wanted);
}

void OnboardingWindowController::complete(const std::function<void()>& handOver)
{
    m_settings.setHasCompletedOnboarding(true);
    if (m_window)
        m_window->close();
    if (handOver)
        handOver();
}

void OnboardingWindowController::showScreenAccess()
{
    if (m_window && m_window->isVisible() && m_view && m_view->step() != 0)
        installFreshView();
    show();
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
    // Once shown the steps have their final fonts: the first measure may have been short.
    QMetaObject::invokeMethod(this, &OnboardingWindowController::growToContent, Qt::QueuedConnection);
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
