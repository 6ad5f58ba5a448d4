/*
 * Fills one named placeholder in a catalogue text to make each capture title, keeping no state.
 */
#include "Storage/CaptureTitles.h"

#include "Localization/L10n.h"
#include "Localization/NumberFormat.h"

namespace quillora::CaptureTitles {

QString defaultTitle(const QDateTime& timestamp)
{
    // The moment becomes text first, as the placeholder takes a string.
    const QString text = NumberFormat::dateTime(timestamp);
    return L10n::t(L10nKey::libraryDefaultTitle, {{QStringLiteral("timestamp"), text}});
}

QString copyTitle(const QString& title)
{
    return L10n::t(L10nKey::libraryCopyTitle, {{QStringLiteral("title"), title}});
}

} // namespace quillora::CaptureTitles
