#!/usr/bin/env bash
# Runs a command on its own virtual X display with a window manager, the way the X11 tests
# need it: no reset when the last client leaves, openbox started and ready before the command.
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" --inside "$@"
fi
shift
ready=$(mktemp -u)
openbox --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 200); do
  [ -e "$ready" ] && break
  sleep 0.05
done
rm -f "$ready"
export QT_QPA_PLATFORM=xcb
# libxkbcommon-x11 (Qt's xcb keymap loader) hands strndup names that are not NUL-terminated,
# which AddressSanitizer's strict string checks report; the later option wins.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
status=0
"$@" || status=$?
kill "$wm" 2>/dev/null || true
exit $status
