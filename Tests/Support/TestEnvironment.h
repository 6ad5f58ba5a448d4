#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quillora::test {

// Points HOME and the XDG folders at a fresh private folder so that no test touches the real
// home; must run before the Qt application is created. Selects the offscreen platform unless
// the caller chose one.
void isolateEnvironment();

// The private folder made by isolateEnvironment().
QString sandboxRoot();

// Folder under the build tree where tests leave pictures for a person to look at.
QString outputDir();
void saveForInspection(const QImage& image, const QString& name);

// Absolute path of a file in the source tree.
QString sourcePath(const QString& relative);
QByteArray readSourceFile(const QString& relative);

} // namespace quillora::test
