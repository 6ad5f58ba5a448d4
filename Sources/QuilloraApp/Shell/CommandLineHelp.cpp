/*
 * Describes the command line to Qt's parser and returns the text to print for help or version, or
 * nothing when the launch should go on. The action, autostart and file entries are declared so
 * that the help lists them and the parser recognises them; nothing here acts on them.
 */
#include "Shell/CommandLineHelp.h"

#include "Actions/ActionArgument.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace quillora::CommandLineHelp {

std::optional<QString> answer(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform" is one of Qt's options, not -p -l -a ...; "-reverse" must not read as -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Takes screenshots from the tray and opens them in an annotation editor.\n"
                       "One instance runs per user: a second launch hands its files or its action to it."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    // Giving a value name makes the parser take the next word as the action's name instead of
    // counting it as a file.
    const QCommandLineOption action(
        QStringLiteral("action"),
        QStringLiteral("Run an action in the running program (or start it in the tray and run it): %1.")
            .arg(ActionArgument::names().join(QStringLiteral(", "))),
        QStringLiteral("name"));
    const QCommandLineOption autostart(QStringLiteral("autostart"),
                                       QStringLiteral("Start in the tray without a window, as at login."));
    parser.addOptions({help, version, action, autostart});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Images to open in the editor."),
                                 QStringLiteral("[file...]"));
    // Unknown options are Qt's or for the program to judge: only these two are answered here.
    (void)parser.parse(arguments);
    // Help is tested first, so a command line with both -h and -v gets the help text alone.
    if (parser.isSet(help))
        return parser.helpText();
    // Name and version are read from the application object, so they must be set before this call
    // to appear in the line.
    if (parser.isSet(version))
        return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
               + QLatin1Char('\n');
    return std::nullopt;
}

} // namespace quillora::CommandLineHelp
