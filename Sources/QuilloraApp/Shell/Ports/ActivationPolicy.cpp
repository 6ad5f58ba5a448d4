/*
 * Derives the taskbar presence from which windows are open; applying it is left to the caller.
 */
#include "Shell/Ports/ActivationPolicy.h"

namespace quillora {

ActivationPolicy wantedActivationPolicy(bool editorOpen, bool settingsOpen, bool onboardingOpen)
{
    return editorOpen || settingsOpen || onboardingOpen ? ActivationPolicy::regular : ActivationPolicy::accessory;
}

} // namespace quillora
