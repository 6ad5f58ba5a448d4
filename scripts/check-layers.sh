#!/usr/bin/env bash
# Fails when a source reaches past its layer: the core includes no widgets and no display
# server; the platform layer includes nothing from the shell, the windows or the capture road;
# the settings and onboarding windows know nothing of the shell.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

if grep -rnE '#include <(QtWidgets|QWidget|QApplication|xcb/|X11/|wayland-)' Sources/QuilloraCore; then
  echo "check-layers: the core includes widgets or a display server above" >&2
  status=1
fi

# An include names an app folder when the file it names lies under Sources/QuilloraApp.
reaches() {
  local from=$1
  shift
  local folders
  folders=$(IFS='|'; echo "$*")
  grep -rnoE '#include "[^"]+"' "$from" | while IFS= read -r hit; do
    local included=${hit#*#include \"}
    included=${included%\"}
    if [[ "$included" =~ ^($folders)/ ]] && [ -f "Sources/QuilloraApp/$included" ]; then
      echo "${hit%%:#include*}: $included"
    fi
  done
}

found=$(reaches Sources/QuilloraApp/Platform Shell Editor Capture Scrolling Settings Onboarding)
if [ -n "$found" ]; then
  echo "$found"
  echo "check-layers: the platform layer includes the program's own parts above" >&2
  status=1
fi
found=$( (reaches Sources/QuilloraApp/Settings Shell; reaches Sources/QuilloraApp/Onboarding Shell))
if [ -n "$found" ]; then
  echo "$found"
  echo "check-layers: a window includes the shell above" >&2
  status=1
fi
exit $status
