#pragma once

#include <QRect>

class QWidget;

namespace quillora {

// Shows a panel that covers one screen. Where the session lets a client place
// its windows it goes where it asks; Wayland places nothing a client asks for, so there it goes full screen on the
// screen of that geometry (the screen set before it is shown, as the compositor reads it once).
void showCoveringScreen(QWidget& panel, const QRect& logicalGeometry);

} // namespace quillora
