#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "Actions/HotKeyBinding.h"
#include "HotKeys/ShortcutGuide.h"
#include "Localization/L10nKey.h"
#include "SessionAccess/PermissionsManager.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

// What the first-run window shows at each step, worked out without widgets.
namespace quillora::OnboardingRules {

inline constexpr int stepCount = 3;

// The bottom bar's buttons, left to right.
enum class BottomButton { skip, back, next, startWorking, openDemo };
std::vector<BottomButton> bottomButtons(int step);

// Step badges: the current one is wide and drawn with the gradient.
inline constexpr double currentBadgeWidth = 24;
inline constexpr double otherBadgeWidth = 8;
inline constexpr double badgeHeight = 6;
double badgeWidth(int badge, int step);

// The quick-comment shortcut named in the first row of the last step; when it has none, the
// default keys stand in.
QString readyShortcutText(const std::optional<HotKeyBinding>& binding);
// The last step's first row: press the quick-comment shortcut; where the desktop binds commands
// (the guide lists them) no keys of ours work, so it names the command the user bound instead.
QString readyFirstRowTitle(const std::optional<HotKeyBinding>& binding, const std::vector<ShortcutCommand>& commands);

// What the screen-access card tells the user to do after a test capture that gave no picture, on
// the desktops XDG_CURRENT_DESKTOP names; none while nothing went wrong.
std::optional<L10nKey> screenAccessAdvice(ScreenAccessAnswer answer, const QStringList& desktops);

// Whether the first step tells the user the desktop may ask for consent ("click Allow"): only
// where captures go through the portal of a desktop that asks (GNOME, KDE), never on X11,
// through screencopy or on wlroots compositors, whose portal asks nothing.
bool showsConsentTip(bool needsConsent, const QStringList& desktops);

// The line under a preset card naming the actions the session refused to register; "" when none.
QString occupiedText(const std::set<GlobalHotKeyAction>& failed);

} // namespace quillora::OnboardingRules
