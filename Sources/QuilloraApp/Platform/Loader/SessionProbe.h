#pragma once

#include "Platform/SessionBackends.h"

namespace quillora {

// Asks the running session what it offers: Qt's platform, the desktop, the compositor's globals,
// the Screenshot portal's version, sway's IPC socket, the helpers on PATH. Blocks for at most a
// few seconds (the portal may be started on demand).
SessionProbe probeSession();

} // namespace quillora
