#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quillora::PortalShotPlace {

// The folders a Screenshot portal backend writes its pictures to and leaves for the caller to
// remove, each with the names it gives them. portal-wlr writes every shot to "/tmp/out.png";
// GNOME's backend saves "Screenshot*.png" into the user's Pictures folder (as user-dirs.dirs names
// it, else ~/Pictures, or the home folder where user-dirs.dirs names none) or its "Screenshots"
// folder. Where KDE's backend keeps its file is not
// known well enough to remove anything there, so its files are kept.
struct Place {
    QString folder;
    QStringList nameFilters; // wildcards, matched case-sensitively
};
QList<Place> places();

// Whether the file is one a portal wrote for a request made at `requestedAt`: in one of the
// places with a matching name, a regular file of ours with one name only (not a link), modified
// no earlier than the request. Anything else is the user's and is never removed.
bool madeForRequest(const QString& path, const QDateTime& requestedAt, const QList<Place>& places = places());

// Removes the empty files a failed shot left in the places since the request: GNOME's backend
// makes its file before the shell takes the picture and, when that fails (no window in front),
// answers without naming it.
void removeEmptyLeftovers(const QDateTime& requestedAt, const QList<Place>& places = places());

} // namespace quillora::PortalShotPlace
