/*
 * Builds the settings window on demand and shows it again on later requests. The first show
 * creates window and view together; from then on the look callback renews title and minimum width,
 * and the close callback reports the window as hidden. Visibility is reported when it changes, not
 * on each call of show.
 */
#include "Settings/SettingsWindowController.h"

#include "Localization/L10n.h"
#include "Settings/SettingsView.h"
#include "Widgets/HidingWindow.h"
#include "Widgets/ScreenFit.h"

#include <QVBoxLayout>

namespace quillora {

SettingsWindowController::SettingsWindowController(AppSettings& settings, CaptureLibraryStore& library,
                                                   HotKeyManager& hotKeys, DesktopWindows& desktop,
                                                   SettingsServices services, QObject* parent)
    : QObject(parent)
    , KeptWindow(desktop)
    , m_settings(settings)
    , m_library(library)
    , m_hotKeys(hotKeys)
    , m_services(std::move(services))
{
}

SettingsWindowController::~SettingsWindowController()
{
    // The window has no parent to delete it, and the view goes with it as its child; before the
    // first show this deletes null, which does nothing.
    delete m_window;
}

void SettingsWindowController::create()
{
    m_window = new HidingWindow;
    m_window->setObjectName(QStringLiteral("settingsWindow"));
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The services are copied rather than moved, so the controller keeps its own set.
    m_view = new SettingsView(m_settings, m_library, m_hotKeys, m_services, m_window);
    // The window's own minimum height holds; its minimum width follows what the form needs.
    m_view->setMinimumHeight(0);
    layout->addWidget(m_view);
    followMinimumWidth();
    m_window->setOnLook([this] {
        retitle();
        followMinimumWidth();
    });
    m_window->setOnClose([this] { reportVisibility(false); });
    retitle();
    // Centred on its screen, and no larger than the screen holds: the form scrolls inside.
    ScreenFit::apply(*m_window, contentSize, m_window->minimumSize());
}

void SettingsWindowController::followMinimumWidth()
{
    // Takes the larger width and keeps the height: a view needing 610 asks for 610 × 560, one
    // needing 500 for 540 × 560.
    m_window->setMinimumSize(
        ScreenFit::fittingMinimum(*m_window, minimumSize.expandedTo(QSize(m_view->minimumWidth(), 0))));
}

void SettingsWindowController::show()
{
    if (!m_window)
        create();
    else
        retitle();
    // Has to be read before the window is shown, as afterwards it would be true in either case.
    const bool wasVisible = m_window->isVisible();
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    raise();
    if (!wasVisible)
        reportVisibility(true);
}

void SettingsWindowController::retitle()
{
    // May be called before the first show, when there is no window to title yet.
    if (m_window)
        m_window->setWindowTitle(L10n::t(L10nKey::settingsWindowTitle));
}

} // namespace quillora
