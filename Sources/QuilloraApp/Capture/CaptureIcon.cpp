/*
 * Fetches a named icon at a fractional size rounded to whole pixels, so 12.5 asks for 13.
 */
#include "Capture/CaptureIcon.h"

#include "Theme/Icons.h"

#include <cmath>

namespace quillora {

QPixmap captureIcon(const QString& name, double size, const QColor& colour)
{
    return Icons::named(name, int(std::lround(size)), colour);
}

} // namespace quillora
