// Quillora: a screenshot and annotation tool that lives in the tray.
#include "Platform/ImageLimits.h"
#include "Platform/PrivateTemporaryFolder.h"
#include "Platform/SingleInstance.h"
#include "Shell/AppDelegate.h"
#include "Shell/LaunchArguments.h"
#include "Shell/Program.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

using namespace quillora;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillora"));
    // Closing windows never ends the program: it stays in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    ImageLimits::installReaderLimit();

    const LaunchArguments arguments = LaunchArguments::parse(QApplication::arguments(), QDir::currentPath());

    // One program per user, decided before the library is opened so two never share an index.
    const std::optional<QString> runtime = PrivateTemporaryFolder::path();
    if (!runtime) {
        std::fputs("quillora: no private runtime folder could be made; not starting a second library writer\n", stderr);
        return 1;
    }
    SingleInstance instance(QDir(*runtime).filePath(QStringLiteral("instance")));
    switch (instance.claimOrHandOver(arguments.request(), std::chrono::seconds(10))) {
    case SingleInstance::Outcome::handedOver: return 0;
    case SingleInstance::Outcome::unavailable:
        std::fputs("quillora: another instance is running but did not answer\n", stderr);
        return 1;
    case SingleInstance::Outcome::primary: break;
    }

    Program program;
    QObject::connect(&instance, &SingleInstance::requestReceived, &program.delegate(),
                     &AppDelegate::handleInstanceRequest);
    QObject::connect(&program, &Program::trayIconShown, [] { std::fputs("quillora: tray icon shown\n", stderr); });
    program.start(arguments.autostart);
    program.delegate().openFiles(arguments.files);
    return QApplication::exec();
}
