/*
 * Turns actions into command-line names and back through one table, and builds the command a
 * desktop shortcut runs. program() gives the text that starts this program, already quoted where
 * needed, and command() puts it unchanged before the action's name.
 */
#include "Actions/ActionArgument.h"

#include <QRegularExpression>

namespace quillora::ActionArgument {

namespace {

struct Row {
    GlobalHotKeyAction action;
    const char* name;
};

// The order here is the order names() returns. An action without a row has no name and so no
// command.
constexpr Row rows[] = {
    {GlobalHotKeyAction::quickCommentArea, "quick-comment"},
    {GlobalHotKeyAction::captureArea, "area"},
    {GlobalHotKeyAction::captureWindow, "window"},
    {GlobalHotKeyAction::captureFullscreen, "fullscreen"},
    {GlobalHotKeyAction::captureScrolling, "scrolling"},
    {GlobalHotKeyAction::repeatLastArea, "repeat"},
    {GlobalHotKeyAction::openEditor, "editor"},
};

} // namespace

std::optional<GlobalHotKeyAction> action(const QString& name)
{
    for (const Row& row : rows) {
        if (name == QLatin1String(row.name))
            return row.action;
    }
    return std::nullopt;
}

QString name(GlobalHotKeyAction action)
{
    for (const Row& row : rows) {
        if (row.action == action)
            return QString::fromLatin1(row.name);
    }
    return {};
}

QStringList names()
{
    QStringList result;
    for (const Row& row : rows)
        result.append(QString::fromLatin1(row.name));
    return result;
}

QString program(const QString& runningProgram, const QString& onPath)
{
    if (!onPath.isEmpty() && onPath == runningProgram)
        return QStringLiteral("quillora");
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_/.,:@+-]+$"));
    if (plain.match(runningProgram).hasMatch())
        return runningProgram;
    QString quoted = runningProgram;
    // A single quote can't be escaped inside single quotes, so each one closes the quoting, adds
    // an escaped quote and opens it again: /opt/it's becomes '/opt/it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString command(GlobalHotKeyAction action, const QString& program)
{
    const QString actionName = name(action);
    return actionName.isEmpty() ? QString() : program + QStringLiteral(" --action ") + actionName;
}

} // namespace quillora::ActionArgument
