/*
 * Hands panel placement to a KWin script object, using the session bus given at construction.
 */
#include "Platform/KWin/KWinDesktopWindows.h"

#include "Platform/KWin/KWinPanelScript.h"

namespace quillora {

void KWinDesktopWindows::placePanel(QWidget& panel, QPoint topLeft)
{
    KWinPanelScript::place(m_bus, &panel, topLeft);
}

} // namespace quillora
