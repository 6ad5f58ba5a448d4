#pragma once

namespace quillora {

class AppSettings;

// Where the program's look and language come from: the settings choose them, these apply them
// to the running application now and again on every change, for as long as the settings live.
namespace AppliedLook {

// The language, handed to the localisation manager.
void followLanguage(AppSettings& settings);
// The theme's palette and the menus' font at the interface scale.
void followAppearance(AppSettings& settings);
// Both of the above.
void follow(AppSettings& settings);

} // namespace AppliedLook

} // namespace quillora
