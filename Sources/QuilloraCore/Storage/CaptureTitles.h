#pragma once

#include <QDateTime>
#include <QString>

namespace quillora::CaptureTitles {

// "Screenshot 03.03 09:05:07" in English: the catalogue text with the moment as "dd.MM HH:mm:ss"
// in the user's locale and time zone. Main thread (active language).
QString defaultTitle(const QDateTime& timestamp);
// "{title} (copy)" in English, whatever the title is; a copy of a copy gets it twice.
QString copyTitle(const QString& title);

} // namespace quillora::CaptureTitles
