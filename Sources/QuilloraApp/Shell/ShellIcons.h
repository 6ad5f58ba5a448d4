#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace quillora::ShellIcons {

// The shell's one way to a named symbol, so the shared icon set plugs in at one place.
QIcon named(const QString& symbolName, const QColor& colour);

} // namespace quillora::ShellIcons
