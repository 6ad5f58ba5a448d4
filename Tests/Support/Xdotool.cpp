#include "Support/Xdotool.h"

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
    QTest::qWait(50);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

QByteArray dragOntoRecorder(QPoint from, const QList<QPoint>& steps, const QString& pause, QProcess& recorder)
{
    const auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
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
    recorder.kill();
    recorder.waitForFinished(5000);
    return dropped ? said : QByteArray();
}

} // namespace quillora::test
