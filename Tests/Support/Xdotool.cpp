/*
 * Drives the real pointer and keyboard through the xdotool program, and runs a separate recorder
 * program as the target of drags. A drag test calls startDropRecorder() first, then
 * dragOntoRecorder() with the same process, which ends it. Most waits keep this process's event
 * loop turning, so its own windows can react to the input.
 */
#include "Support/Xdotool.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace quillora::test {

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << " did not finish";
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    // Gives events that are still on their way time to arrive and be handled before the caller
    // looks at the result.
    QTest::qWait(50);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

bool startDropRecorder(QProcess& recorder, const QRect& target)
{
    recorder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/X11DropRecorder"),
                   {QString::number(target.x()), QString::number(target.y()), QString::number(target.width()),
                    QString::number(target.height())});
    QByteArray said;
    // Output can arrive in pieces, so it is collected until the whole "ready" line is there.
    if (!QTest::qWaitFor(
            [&] {
                said += recorder.readAllStandardOutput();
                return said.contains("ready\n");
            },
            10000))
        return false;
    // Being ready does not prove that the window is visible, so xdotool also waits for it by name.
    QProcess mapped;
    mapped.setStandardOutputFile(QProcess::nullDevice());
    mapped.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("Drop recorder")});
    return mapped.waitForFinished(10000) && mapped.exitCode() == 0;
}

QByteArray dragOntoRecorder(QPoint from, const QList<QPoint>& steps, const QString& pause, QProcess& recorder)
{
    const auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    // The gesture is one xdotool command. From (10, 20) over (30, 40) with pause 0.1 it reads:
    // mousemove 10 20 mousedown 1 sleep 0.1 mousemove 30 40 sleep 0.1 mouseup 1.
    QStringList gesture = QStringList{QStringLiteral("mousemove")} + at(from);
    gesture << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << pause;
    for (const QPoint step : steps)
        gesture << (QStringList{QStringLiteral("mousemove")} + at(step)) << QStringLiteral("sleep") << pause;
    gesture << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess pointer;
    pointer.start(QStringLiteral("xdotool"), gesture);
    QByteArray said;
    const bool dropped = QTest::qWaitFor(
        [&] {
            said += recorder.readAllStandardOutput();
            return said.contains("drop ");
        },
        15000);
    pointer.waitForFinished(5000);
    // The recorder is ended whether or not a drop came, so each drag needs a newly started one.
    recorder.kill();
    recorder.waitForFinished(5000);
    return dropped ? said : QByteArray();
}

} // namespace quillora::test
