#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillora::CommandLineHelp {

// What "--help" (or "-h") and "--version" (or "-v") print, or none when the command line
// (arguments[0] is the program) asks for neither; options after "--" are file names. Qt's own
// options ("-platform ...") are left alone. Needs a QCoreApplication, none with a display.
std::optional<QString> answer(const QStringList& arguments);

} // namespace quillora::CommandLineHelp
