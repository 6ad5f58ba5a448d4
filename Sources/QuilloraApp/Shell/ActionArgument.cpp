/*
 * Maps actions to their command-line names and back through one table, so that parsing, listing
 * and building commands cannot disagree.
 */
#include "Shell/ActionArgument.h"

namespace quillora::ActionArgument {

namespace {

struct Row {
    GlobalHotKeyAction action;
    const char* name;
};

// The order here is the order names() returns. Lookups stop at the first match, so an action or a
// name should stand here once.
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
        // The comparison is case-sensitive: "area" matches, "Area" does not.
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

QString command(GlobalHotKeyAction action)
{
    const QString actionName = name(action);
    // An action without a name gives an empty string, not a command that lacks its argument;
    // captureScrolling gives "quillora --action scrolling".
    return actionName.isEmpty() ? QString() : QStringLiteral("quillora --action ") + actionName;
}

} // namespace quillora::ActionArgument
