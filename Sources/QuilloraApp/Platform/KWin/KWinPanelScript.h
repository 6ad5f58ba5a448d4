#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

class QWidget;

namespace quillora {

// Puts a panel of ours where we want it on KWin: a script, loaded over org.kde.kwin.Scripting
// before the panel maps, moves the first window of this process with the panel's size that
// KWin adds (or, for a panel already shown, that KWin has) to the spot. The script is unloaded a
// moment after the panel shows, when the panel is placed again, or when it goes. Lives as a
// child of the panel.
class KWinPanelScript final : public QObject {
    Q_OBJECT

public:
    static constexpr char service[] = "org.kde.KWin";
    static constexpr char scriptingPath[] = "/Scripting";
    static constexpr char scriptingInterface[] = "org.kde.kwin.Scripting";
    static constexpr char scriptInterface[] = "org.kde.kwin.Script";
    // KWin answers in milliseconds; a KWin that hangs must not hold the panel up for long.
    static constexpr int callTimeoutMs = 1000;
    // Long enough for the compositor to map a panel shown just now.
    static constexpr int keptAfterShowMs = 2000;

    // Loads and runs the panel's script, now aiming at `topLeft` (global logical pixels), in
    // place of the one it had. Nothing moves where KWin has no scripting interface.
    static void place(QDBusConnection bus, QWidget* panel, QPoint topLeft);
    // The script for a panel of this process at `frame`; `shown` moves a window KWin already has.
    static QString source(qint64 pid, const QRect& frame, bool shown);

    ~KWinPanelScript() override;

private:
    KWinPanelScript(QDBusConnection bus, QWidget* panel);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void load(QPoint topLeft);
    void unload();

    QDBusConnection m_bus;
    QWidget* m_panel;
    // Kept until unloaded: KWin reads it when the script runs.
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_pluginName;
    QTimer m_unloadTimer;
};

} // namespace quillora
