#pragma once

#include <QDateTime>
#include <QString>

namespace quillora::SetAside {

// Keeps a file that could not be read beside itself before anything overwrites it, so what it
// held is never lost unseen: "index.json" becomes "index.json.unreadable-20240501T123000Z"
// (a free name: "-2", "-3", ... follow when that one is taken).

QString asidePath(const QString& path, const QDateTime& now);
// Renames the file (a link: the link itself); works also when it cannot be read.
bool moveAside(const QString& path, const QDateTime& now);
// Copies the file and leaves it in place; for regular files only.
bool copyAside(const QString& path, const QDateTime& now);

} // namespace quillora::SetAside
