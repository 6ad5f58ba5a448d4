#include "Shell/TrayIconController.h"

#include "Platform/TrayHostProbe.h"
#include "Shell/StatusMenuBuilder.h"
#include "Shell/TrayIcon.h"
#include "Support/Scheduler.h"
#include "Theme/AppAppearance.h"
#include "Widgets/FloatingPanel.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

namespace quillora {

namespace {

// Four times a second for the first ten seconds, then every two seconds.
constexpr int quickPolls = 40;
constexpr std::chrono::milliseconds quickInterval(250);
constexpr std::chrono::milliseconds slowInterval(2000);

constexpr int panelReads = 20;
constexpr std::chrono::milliseconds panelInterval(250);

// Until the menu's host surface is mapped and has the keyboard: 2 s at most.
constexpr int hostWaits = 80;
constexpr std::chrono::milliseconds hostInterval(25);

// Qt makes a Qt::Popup window a Wayland popup only after an input event on a surface of ours,
// which a click on the tray (someone else's surface) is not, and a popup that grabs the pointer
// must have a button press of ours behind it: the menus are popups that grab nothing instead.
constexpr Qt::WindowFlags asWaylandPopup = Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;

} // namespace

TrayIconController::TrayIconController(TrayHostProbe& probe, DesktopWindows& desktop, Scheduler& scheduler,
                                       RowsProvider rows, QObject* parent)
    : QObject(parent)
    , m_probe(probe)
    , m_desktop(desktop)
    , m_scheduler(scheduler)
    , m_rows(std::move(rows))
{
}

TrayIconController::~TrayIconController()
{
    delete m_icon;
    delete m_menu;
    delete m_menuHost;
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
    if (m_menuHost) {
        for (QMenu* submenu : m_menu->findChildren<QMenu*>())
            submenu->setWindowFlags(asWaylandPopup);
    }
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
    m_icon = new QSystemTrayIcon(TrayIcon::icon(m_ink));
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(m_menu);
    // A left click opens the same menu where the host sends clicks to us instead of showing it,
    // and so does a right click where a StatusNotifier host draws no menu of its own (swaybar);
    // Qt's own tray shows the menu on a right click itself.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || (reason == QSystemTrayIcon::Context && m_menuOverDBus))
            popUpMenu();
    });
    m_icon->show();
    emit iconShown();
    followPanel();
}

void TrayIconController::popUpMenu()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        m_menu->popup(QCursor::pos());
        return;
    }
    // Wayland shows a menu as a popup only of a surface of ours; without one the menu becomes a
    // window of its own, which sway tiles over half the screen, and its submenus windows of
    // their own too, which close when the pointer, and with it sway's focus, moves into them.
    // A tiny transparent host stands in.
    // The menus grab nothing, so a click elsewhere leaves them open: another click on the icon,
    // or Escape (the host has the keyboard), closes them.
    if (m_menu->isVisible()) {
        m_menu->hide();
        return;
    }
    if (!m_menuHost) {
        m_menuHost = new QWidget;
        FloatingPanel::configure(m_desktop, m_menuHost, {});
        // sway gives the new window the keyboard, so the menu belongs to the focused window.
        m_menuHost->setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
        m_menuHost->setAttribute(Qt::WA_ShowWithoutActivating, false);
        m_menuHost->setFixedSize(1, 1);
        m_menuHost->installEventFilter(this);
        connect(m_menu, &QMenu::aboutToHide, m_menuHost, &QWidget::hide);
    }
    m_hostMoved = false;
    m_hostEntered = false;
    m_menuHost->show();
    popUpOverHost(hostWaits);
}

bool TrayIconController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_menuHost) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::WindowActivate)
            m_hostEntered = true;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_menu->hide();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayIconController::popUpOverHost(int attemptsLeft)
{
    if (!m_menuHost || !m_menuHost->isVisible())
        return;
    const auto retry = [this, attemptsLeft] {
        m_scheduler.schedule(hostInterval, this, [this, attemptsLeft] { popUpOverHost(attemptsLeft - 1); });
    };
    QWindow* host = m_menuHost->windowHandle();
    if (!host || !host->isExposed()) {
        if (attemptsLeft > 1)
            retry();
        return;
    }
    // Where the compositor tells the pointer's place (sway), the host goes there.
    if (!m_hostMoved && attemptsLeft > 1) {
        m_hostMoved = FloatingPanel::moveUnderPointer(m_desktop, m_menuHost);
        if (!m_hostMoved) {
            retry();
            return;
        }
    }
    // Once the host has the keyboard (or the pointer).
    if (!m_hostEntered && attemptsLeft > 1) {
        retry();
        return;
    }

    m_menu->setWindowFlags(asWaylandPopup);
    m_menu->winId();
    m_menu->windowHandle()->setTransientParent(host);
    // A popup's place is relative to its parent's, which Qt takes to be where it asked for.
    m_menu->popup(m_menuHost->geometry().topLeft());
}

QColor TrayIconController::currentInk() const
{
    // A StatusNotifier host draws the pixmap we send on its panel, unchanged where no symbolic
    // icon is installed: the ink follows that panel as the docked icon's follows its own.
    const bool ownTray = !m_probe.statusNotifierHost();
    return TrayIcon::inkFor(ownTray ? m_probe.trayForeground() : std::nullopt, m_panel,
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
    const std::optional<QColor> panel = m_menuOverDBus ? m_probe.panelColour() : m_probe.panelColourAround(iconWindow);
    if (panel) {
        m_panel = panel;
        const QColor ink = currentInk();
        if (ink != m_ink) {
            m_ink = ink;
            m_icon->setIcon(TrayIcon::icon(m_ink));
            // The menu's symbols are drawn in the same ink, on the host's side too.
            if (m_menuOverDBus)
                rebuildMenu();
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
