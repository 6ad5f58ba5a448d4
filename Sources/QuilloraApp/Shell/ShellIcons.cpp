/*
 * Answers each symbol request with a null icon, whatever the arguments.
 */
#include "Shell/ShellIcons.h"

namespace quillora::ShellIcons {

QIcon named(const QString& symbolName, const QColor& colour)
{
    Q_UNUSED(symbolName);
    Q_UNUSED(colour);
    return {};
}

} // namespace quillora::ShellIcons
