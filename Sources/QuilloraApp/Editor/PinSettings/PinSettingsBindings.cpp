/*
 * Writes one numbering option at a time: each function copies the document's options, changes a
 * field, sets the whole copy back and then saves. The copy carries the other options along
 * unchanged, and the save comes last so that the document already holds the new value.
 */
#include "Editor/PinSettings/PinSettingsBindings.h"

#include "Editor/Session/EditorSession.h"
#include "Preferences/AppSettings.h"

#include <algorithm>

namespace quillora::PinSettingsBindings {

void setStartNumber(EditorSession& session, std::int64_t startNumber)
{
    NumberingOptions options = session.document()->numberingOptions();
    // 0 becomes 1 and 1200 becomes 999.
    options.startNumber = std::clamp<std::int64_t>(startNumber, minimumStartNumber, maximumStartNumber);
    session.document()->setNumberingOptions(options);
    session.persistCurrentDocument(true);
}

void setShape(EditorSession& session, PinBadgeShape shape)
{
    NumberingOptions options = session.document()->numberingOptions();
    options.badgeShape = shape;
    session.document()->setNumberingOptions(options);
    session.settings().setDefaultNumberingOptions(options);
    session.persistCurrentDocument(true);
}

void setOutline(EditorSession& session, bool showWhiteOutline)
{
    NumberingOptions options = session.document()->numberingOptions();
    options.showWhiteOutline = showWhiteOutline;
    session.document()->setNumberingOptions(options);
    session.persistCurrentDocument(true);
}

} // namespace quillora::PinSettingsBindings
