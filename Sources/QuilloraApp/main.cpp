// Quillora: a screenshot and annotation tool that lives in the tray.
#include "Actions/ActionArgument.h"
#include "Localization/Wording.h"
#include "Platform/ImageLimits.h"
#include "Platform/Loader/DisplayReachability.h"
#include "Platform/PrivateTemporaryFolder.h"
#include "Shell/AppDelegate.h"
#include "Shell/CommandLineHelp.h"
#include "Shell/LaunchArguments.h"
#include "Shell/Program.h"
#include "Shell/SingleInstance.h"
#include "Storage/CaptureLibraryStore.h"
#include "Widgets/MenuCheckStyle.h"
#include "Widgets/ScreenFit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using namespace quillora;

namespace {

// Every descriptor the system grants this user: idle peers of the instance socket, images and
// the display all draw on the same soft limit, which is often far below the hard one.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLORA_VERSION));
}

// --help and --version answered, a misspelt action refused, or a display out of reach reported,
// before Qt needs a display: QApplication aborts without one. None when the program is to start.
std::optional<int> answerWithoutDisplay(int argc, char** argv)
{
    QCoreApplication parsing(argc, argv);
    nameApplication();
    const QStringList arguments = QCoreApplication::arguments();
    if (const std::optional<QString> text = CommandLineHelp::answer(arguments)) {
        std::fputs(qPrintable(*text), stdout);
        return 0;
    }
    // A usage error is one wherever the program would show: it comes before the display's state.
    // Only the action is judged here, as Qt's own options ("-platform xcb") are still among the
    // arguments and would read as files.
    if (const std::optional<QString> action = LaunchArguments::parse(arguments, QDir::currentPath()).unknownAction) {
        std::fprintf(stderr, "quillora: unknown action \"%s\"; --action takes one of: %s\n", qPrintable(*action),
                     qPrintable(ActionArgument::names().join(QStringLiteral(", "))));
        return 2;
    }
    if (const std::optional<QString> problem =
            DisplayReachability::problem(DisplayReachability::Environment::current(arguments))) {
        std::fprintf(stderr, "quillora: %s\n", qPrintable(*problem));
        return 1;
    }
    return std::nullopt;
}

// The arguments whose bytes no text holds (a file name that is not UTF-8): Qt hands them over
// with replacement characters, naming a file that is not there. Each as Qt gives it, and as
// shown, its odd bytes escaped.
struct UnreadableArgument {
    QString asGiven;
    QString shown;
};

QList<UnreadableArgument> unreadableArguments(int argc, char** argv)
{
    QList<UnreadableArgument> unreadable;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString text = QFile::decodeName(raw);
        if (QFile::encodeName(text) == raw)
            continue;
        QString shown;
        for (const char byte : raw)
            shown += uchar(byte) < 0x80
                         ? QString(QLatin1Char(byte))
                         : QStringLiteral("\\x") + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
        unreadable.append({text, shown});
    }
    return unreadable;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = answerWithoutDisplay(argc, argv))
        return *status;
    raiseDescriptorLimit();
    // A peer that goes away mid-answer is a failed write, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Before QApplication takes its own options out of argv.
    const QList<UnreadableArgument> unreadable = unreadableArguments(argc, argv);
    QApplication app(argc, argv);
    MenuCheckStyle::install();
    ScreenFitFilter::install();
    nameApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("quillora"));
    // Closing windows never ends the program: it stays in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    ImageLimits::installReaderLimit();

    QStringList given = QApplication::arguments();
    for (const UnreadableArgument& argument : unreadable) {
        std::fprintf(stderr, "quillora: cannot open \"%s\": its name is not valid UTF-8; it was not opened\n",
                     qPrintable(argument.shown));
        given.removeOne(argument.asGiven);
    }
    const LaunchArguments arguments = LaunchArguments::parse(given, QDir::currentPath());
    // Only such files were named: nothing is left to open, and no program is brought forward.
    if (!unreadable.isEmpty() && arguments.files.isEmpty() && !arguments.action && !arguments.autostart)
        return 1;

    if (arguments.action && !arguments.files.isEmpty()) {
        std::fputs("quillora: --action opens no files; name either an action or files\n", stderr);
        return 2;
    }
    if (arguments.files.size() > InstanceRequest::maximumPaths) {
        std::fprintf(stderr, "quillora: %lld files named; one launch opens at most %lld, so none were opened\n",
                     static_cast<long long>(arguments.files.size()),
                     static_cast<long long>(InstanceRequest::maximumPaths));
        return 1;
    }

    // One writer per library, decided before the library is opened so two never share an index.
    const std::optional<QString> runtime = PrivateTemporaryFolder::path();
    if (!runtime) {
        std::fputs("quillora: no private runtime folder could be made; not starting a second library writer\n", stderr);
        return 1;
    }
    const QString library = CaptureLibraryStore::defaultDirectory();
    SingleInstance instance(QDir(*runtime).filePath(QStringLiteral("instance")), library);
    const QString where = QDir::toNativeSeparators(library);
    switch (instance.claimOrHandOver(arguments.request(), std::chrono::seconds(30))) {
    case SingleInstance::Outcome::handedOver: return unreadable.isEmpty() ? 0 : 1;
    case SingleInstance::Outcome::refused:
        std::fprintf(stderr,
                     "quillora: the running instance refused the request: one launch opens at most %lld files\n",
                     static_cast<long long>(InstanceRequest::maximumPaths));
        return 1;
    case SingleInstance::Outcome::busy:
        std::fputs("quillora: the running instance was too busy to take the request in time; nothing was handed "
                   "over\n",
                   stderr);
        return 1;
    case SingleInstance::Outcome::libraryOwned:
        std::fprintf(stderr,
                     "quillora: another instance holds the lock of the library %s and cannot be reached; exiting "
                     "without touching it\n",
                     qPrintable(where));
        return 1;
    case SingleInstance::Outcome::lockNotAFile:
        std::fprintf(stderr, "quillora: the lock %s; remove it and start again\n", qPrintable(instance.problem()));
        return 1;
    case SingleInstance::Outcome::libraryUnwritable:
        std::fprintf(stderr, "quillora: cannot write the library: %s\n", qPrintable(instance.problem()));
        return 1;
    case SingleInstance::Outcome::noSpace:
        std::fprintf(stderr, "quillora: no space left for the library: %s\n", qPrintable(instance.problem()));
        return 1;
    case SingleInstance::Outcome::unavailable:
        if (instance.problem().isEmpty())
            std::fputs("quillora: another instance is running but did not answer\n", stderr);
        else
            std::fprintf(stderr, "quillora: cannot start: %s\n", qPrintable(instance.problem()));
        return 1;
    case SingleInstance::Outcome::primary: break;
    }

    Program program;
    // A library folder made anew while running is written only under its own lock.
    program.library().setWriterLock([&instance] { return instance.retakeLibraryLock(); });
    QObject::connect(&instance, &SingleInstance::requestReceived, &program.delegate(),
                     &AppDelegate::handleInstanceRequest);
    QObject::connect(&program, &Program::trayIconShown, [] { std::fputs("quillora: tray icon shown\n", stderr); });
    // A first launch with an action stays in the tray, as the running program would, and runs it
    // once the event loop turns.
    program.start(arguments.autostart || arguments.action.has_value());
    program.delegate().openFiles(arguments.files);
    switch (instance.libraryAccess()) {
    case SingleInstance::LibraryAccess::writable: break;
    case SingleInstance::LibraryAccess::readOnly:
        std::fprintf(stderr, "quillora: cannot write the library %s; opened it read-only\n", qPrintable(where));
        program.showStartNotice(Wording(L10nKey::toastLibraryReadOnly));
        break;
    case SingleInstance::LibraryAccess::full:
        std::fprintf(stderr, "quillora: no space left for the library %s; new captures cannot be saved\n",
                     qPrintable(where));
        program.showStartNotice(Wording(L10nKey::toastLibraryFull));
        break;
    }
    if (arguments.action) {
        QTimer::singleShot(0, &program.delegate(),
                           [&program, action = *arguments.action] { program.delegate().handleHotKey(action); });
    }
    return QApplication::exec();
}
