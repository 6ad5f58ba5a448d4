#pragma once

#include "Theme/AppThemeMode.h"

#include <QPalette>

// Applying the theme to the running application: its palette on every window, and the program's
// icon. Main thread; without an application object both do nothing.
namespace quillora::AppAppearance {

// The mode's palette on the application and a repaint of its windows; system restores the
// palette the application started with.
void applyTheme(AppThemeMode mode);
// Every menu's font at the interface scale: the application's own menu font times the scale.
void applyInterfaceScale(double scale);
// The palette the desktop gave the application before any theme of ours: what the desktop's own
// panels and menus are drawn with.
QPalette desktopPalette();
// The application icon from the program's icon resource; unchanged when it is missing.
void applyAppIcon();

} // namespace quillora::AppAppearance
