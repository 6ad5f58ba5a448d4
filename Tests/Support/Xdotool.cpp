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

} // namespace quillora::test
