#pragma once

#include "Theme/Appearance.h"

#include <QString>

// The one style sheet of the program's plain Qt controls, built from the theme's colour roles:
// bordered push buttons (with a destructive role), flat buttons and segmented pickers. The painted
// widgets draw themselves; menus and tooltips take the theme's palette.
namespace quillora::AppStyleSheet {

QString build(Appearance appearance);

// The dynamic property a push button carries to take the destructive look ("role" = "destructive").
inline constexpr const char* roleProperty = "role";
inline constexpr const char* destructiveRole = "destructive";

} // namespace quillora::AppStyleSheet
