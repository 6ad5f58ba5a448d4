#include "Shell/TrayIconController.h"

#include "Platform/TrayHostProbe.h"
#include "Shell/MenuBarIcon.h"
#include "Shell/StatusMenuBuilder.h"
#include "Support/Scheduler.h"
#include "Theme/AppAppearance.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QWidget>

namespace quillora {

namespace {

// Four times a second for the first ten seconds, then every two seconds.
constexpr int quickPolls = 40;
constexpr std::chrono::milliseconds quickInterval(250);
constexpr std::chrono::milliseconds slowInterval(2000);

constexpr int panelReads = 20;
constexpr std::chrono::milliseconds panelInterval(250);

} // namespace

TrayIconController::TrayIconController(TrayHostProbe& probe, Scheduler& scheduler, RowsProvider rows, QObject* parent)
    : QObject(parent)
    , m_probe(probe)
    , m_scheduler(scheduler)
    , m_rows(std::move(rows))
{
}

TrayIconController::~TrayIconController()
{
    delete m_icon;
    delete m_menu;
}

void TrayIconController::start()
{
    if (m_menu)
        return;
    m_menu = new QMenu;
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIconController::rebuildMenu);
    rebuildMenu();
    poll();
}

void TrayIconController::rebuildMenu()
{
    if (!m_menu)
        return;
    m_menu->clear();
    // A StatusNotifier host draws the menu itself, in the desktop's colours, as it does the
    // icon; otherwise the menu is ours and drawn in our theme.
    const QColor symbols =
        m_probe.statusNotifierHost() ? currentInk() : QApplication::palette().color(QPalette::WindowText);
    StatusMenuBuilder::fill(
        *m_menu, m_rows(), [this](const StatusMenuRow& row) { emit commandChosen(row); }, symbols,
        m_menuOverDBus ? StatusMenuBuilder::Shown::overDBus : StatusMenuBuilder::Shown::asWidget);
}

void TrayIconController::poll()
{
    if (m_icon)
        return;
    if (m_probe.hostPresent()) {
        show();
        return;
    }
    ++m_polls;
    m_scheduler.schedule(m_polls < quickPolls ? quickInterval : slowInterval, this, [this] { poll(); });
}

void TrayIconController::show()
{
    // Qt picks the StatusNotifier protocol now, with this icon, when a watcher is there.
    m_menuOverDBus = m_probe.statusNotifierHost();
    rebuildMenu();
    m_ink = currentInk();
    m_icon = new QSystemTrayIcon(MenuBarIcon::icon(m_ink));
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(m_menu);
    // A left click opens the same menu where the host sends clicks to us instead of showing it.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    m_icon->show();
    emit iconShown();
    if (!m_probe.statusNotifierHost())
        followPanel();
}

QColor TrayIconController::currentInk() const
{
    const bool ownTray = !m_probe.statusNotifierHost();
    return MenuBarIcon::inkFor(ownTray ? m_probe.trayForeground() : std::nullopt, ownTray ? m_panel : std::nullopt,
                               AppAppearance::desktopPalette().color(QPalette::WindowText));
}

void TrayIconController::followPanel()
{
    if (!m_icon)
        return;
    // Qt's XEmbed icon is a window of its own, docked into the tray's panel.
    quintptr iconWindow = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("QSystemTrayIconSys") && window->isVisible())
            iconWindow = window->winId();
    // The panel is read again for a while after the first answer: a tray that docks the icon
    // before it has drawn its own background shows what lies behind it at first.
    if (const std::optional<QColor> panel = m_probe.panelColourAround(iconWindow)) {
        m_panel = panel;
        const QColor ink = currentInk();
        if (ink != m_ink) {
            m_ink = ink;
            m_icon->setIcon(MenuBarIcon::icon(m_ink));
        }
    }
    if (++m_panelReads < panelReads)
        m_scheduler.schedule(panelInterval, this, [this] { followPanel(); });
}

QIcon TrayIconController::icon() const
{
    return m_icon ? m_icon->icon() : QIcon();
}

void TrayIconController::setToolTip(const QString& text)
{
    m_toolTip = text;
    if (m_icon)
        m_icon->setToolTip(text);
}

} // namespace quillora
