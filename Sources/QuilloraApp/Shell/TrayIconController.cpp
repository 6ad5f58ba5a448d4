#include "Shell/TrayIconController.h"

#include "Platform/TrayHostProbe.h"
#include "Shell/MenuBarIcon.h"
#include "Shell/StatusMenuBuilder.h"
#include "Support/Scheduler.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

namespace quillora {

namespace {

// Four times a second for the first ten seconds, then every two seconds.
constexpr int quickPolls = 40;
constexpr std::chrono::milliseconds quickInterval(250);
constexpr std::chrono::milliseconds slowInterval(2000);

QColor iconColour()
{
    // Trays draw on the desktop's panel colour, which follows the desktop theme, as our text does.
    return QApplication::palette().color(QPalette::WindowText);
}

} // namespace

TrayIconController::TrayIconController(TrayHostProbe& probe, Scheduler& scheduler, RowsProvider rows, QObject* parent)
    : QObject(parent)
    , m_probe(probe)
    , m_scheduler(scheduler)
    , m_rows(std::move(rows))
{
    qApp->installEventFilter(this);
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
    StatusMenuBuilder::fill(
        *m_menu, m_rows(), [this](const StatusMenuRow& row) { emit commandChosen(row); }, iconColour(),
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
    m_icon = new QSystemTrayIcon(MenuBarIcon::icon(iconColour()));
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(m_menu);
    // A left click opens the same menu where the host sends clicks to us instead of showing it.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    m_icon->show();
    emit iconShown();
}

QIcon TrayIconController::icon() const
{
    return m_icon ? m_icon->icon() : QIcon();
}

bool TrayIconController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && m_icon)
        m_icon->setIcon(MenuBarIcon::icon(iconColour()));
    return QObject::eventFilter(watched, event);
}

void TrayIconController::setToolTip(const QString& text)
{
    m_toolTip = text;
    if (m_icon)
        m_icon->setToolTip(text);
}

} // namespace quillora
