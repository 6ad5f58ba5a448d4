#pragma once

#include "Shell/StatusMenuModel.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace quillora {

class DesktopWindows;
class Scheduler;
class TrayHostProbe;

// The program's tray icon and its menu. The icon is made only once a tray host is there (Qt
// picks its tray protocol at the first tray query), asking often at first and then now and then,
// since after a login the panel may come up after us. The menu is rebuilt on every opening.
class TrayIconController final : public QObject {
    Q_OBJECT

public:
    using RowsProvider = std::function<QList<StatusMenuRow>()>;

    // `desktop` places the menu's host where only the compositor knows the pointer; it outlives this.
    TrayIconController(TrayHostProbe& probe, DesktopWindows& desktop, Scheduler& scheduler, RowsProvider rows,
                       QObject* parent = nullptr);
    ~TrayIconController() override;

    void start();
    bool isShown() const { return m_icon != nullptr; }
    void setToolTip(const QString& text);
    // The menu as it stands (rebuilt on each opening); exists from start().
    QMenu* menu() const { return m_menu; }
    void rebuildMenu();
    // The icon in the tray, in an ink that reads on the panel (never the program's theme's);
    // none before shown.
    QIcon icon() const;
    QColor ink() const { return m_ink; }

signals:
    void commandChosen(const quillora::StatusMenuRow& row);
    void iconShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();
    void show();
    // Reads the panel around the docked icon and redraws the icon in an ink that stands out from
    // it; asked again for a while until the tray has placed the icon.
    void followPanel();
    QColor currentInk() const;
    // The menu of a click that the host passes on to us, next to the pointer.
    void popUpMenu();
    void popUpOverHost(int attemptsLeft);

    TrayHostProbe& m_probe;
    DesktopWindows& m_desktop;
    Scheduler& m_scheduler;
    RowsProvider m_rows;
    QMenu* m_menu = nullptr;
    // On Wayland, the surface of ours that the menu is a popup of.
    QWidget* m_menuHost = nullptr;
    bool m_hostMoved = false;
    bool m_hostEntered = false;
    QSystemTrayIcon* m_icon = nullptr;
    QString m_toolTip;
    int m_polls = 0;
    int m_panelReads = 0;
    std::optional<QColor> m_panel;
    QColor m_ink;
    bool m_menuOverDBus = false;
};

} // namespace quillora
