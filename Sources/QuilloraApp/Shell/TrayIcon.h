#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <optional>

class QPainter;

namespace quillora::TrayIcon {

// The installed symbolic icon a StatusNotifier host looks up by name and recolours for its panel.
inline constexpr const char* symbolicName = "quillora-symbolic";

// The tray icon: three corner brackets and a dot where the fourth would be, on an 18-unit square.
void draw(QPainter& painter, const QRectF& rect, const QColor& colour);

// The icon in one colour at the sizes trays ask for (16 to 48 pixels). Where the symbolic icon is
// installed the icon also carries its name, so that hosts which draw by name recolour it.
QIcon icon(const QColor& colour);

// The ink that reads on the panel: the colour the tray asks for; else light or dark, whichever
// stands out more from the panel's colour; else the desktop's own text colour, which panels
// follow. The program's theme never enters: the icon stands on the desktop's panel.
QColor inkFor(const std::optional<QColor>& trayForeground, const std::optional<QColor>& panel,
              const QColor& desktopText);

} // namespace quillora::TrayIcon
