#pragma once

#include "Shell/StatusMenuModel.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace quillora {

class Scheduler;
class TrayHostProbe;

// The program's tray icon and its menu. The icon is made only once a tray host is there (Qt
// picks its tray protocol at the first tray query), asking often at first and then now and then,
// since after a login the panel may come up after us. The menu is rebuilt on every opening.
class TrayIconController final : public QObject {
    Q_OBJECT

public:
    using RowsProvider = std::function<QList<StatusMenuRow>()>;

    TrayIconController(TrayHostProbe& probe, Scheduler& scheduler, RowsProvider rows, QObject* parent = nullptr);
    ~TrayIconController() override;

    void start();
    bool isShown() const { return m_icon != nullptr; }
    void setToolTip(const QString& text);
    // The menu as it stands (rebuilt on each opening); exists from start().
    QMenu* menu() const { return m_menu; }
    void rebuildMenu();
    // The icon in the tray, drawn in the text colour of the theme in force; none before shown.
    QIcon icon() const;

protected:
    // A theme change redraws the icon in the new text colour.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void commandChosen(const quillora::StatusMenuRow& row);
    void iconShown();

private:
    void poll();
    void show();

    TrayHostProbe& m_probe;
    Scheduler& m_scheduler;
    RowsProvider m_rows;
    QMenu* m_menu = nullptr;
    QSystemTrayIcon* m_icon = nullptr;
    QString m_toolTip;
    int m_polls = 0;
    bool m_menuOverDBus = false;
};

} // namespace quillora
