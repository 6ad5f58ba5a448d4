#!/usr/bin/env bash
# Runs the program once inside a virtual KDE Plasma session (kwin_wayland --virtual, kglobalaccel,
# xdg-desktop-portal-kde) and reports what the desktop did with its global shortcuts: which ones
# it bound, under which triggers, and whether invoking one stores a capture. For the developer to
# run by hand once; the test command does not run it (Plasma's pickers and dialogs need a person).
#
#   scripts/kde-run.sh [PATH/TO/quillora]     (default: build/test/Sources/QuilloraApp/quillora)
#
# kwin_wayland carries a file capability (cap_sys_resource) that an unprivileged user in a
# container may not take on, so the session runs a copy of the binary without it, under its own
# name. Only the processes started here are ended, by their ids.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
user=quillora-wayland

case "${1:-}" in
--as-user) shift ;;
*)
  program=$(readlink -f "${1:-$here/../build/test/Sources/QuilloraApp/quillora}")
  [ -x "$program" ] || { echo "kde-run: no program at $program" >&2; exit 1; }
  # The KDE portal is a Qt 5 program: it needs Qt 5's Wayland plugin.
  bash "$here/setup.sh" kwin-wayland xdg-desktop-portal-kde qtwayland5 xdg-desktop-portal qt6-wayland dbus-daemon dbus-bin
  # A plain copy drops the file capability and keeps the name KWin looks itself up by.
  kwin=$(mktemp -d /tmp/quillora-kwin.XXXXXX)
  cp /usr/bin/kwin_wayland "$kwin/kwin_wayland"
  chmod 755 "$kwin" "$kwin/kwin_wayland"
  as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    # The session runs as an unprivileged user, as a desktop's session does.
    id -u "$user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null ||
      id -u "$user" >/dev/null
    # Let the session user pass through the folders above the program and this script, reading
    # nothing else there.
    for dir in "$(dirname "$program")" "$here"; do
      while [ "$dir" != "/" ]; do
        setpriv --reuid="$user" --regid="$user" --clear-groups -- test -x "$dir" 2>/dev/null || chmod o+x "$dir"
        dir=$(dirname "$dir")
      done
    done
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups --)
  fi
  status=0
  "${as_user[@]}" "$0" --as-user "$kwin/kwin_wayland" "$program" || status=$?
  rm -rf "$kwin"
  exit $status
  ;;
esac

kwin=$1
program=$2
session_script=kde-run session_polls=400 session_log_tail=30
# shellcheck source=private-session.sh
. "$here/private-session.sh"

export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/run"
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Quillora" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
printf '[General]\nquillora.hasCompletedOnboarding=true\n' >"$XDG_CONFIG_HOME/Quillora/Quillora.conf"

start_session_bus

export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
QT_QPA_PLATFORM=offscreen "$kwin" --virtual --no-lockscreen --width 1920 --height 1080 --socket wayland-kde \
  >"$work/kwin.log" 2>&1 &
started+=($!)
wait_for "kwin_wayland" test -S "$XDG_RUNTIME_DIR/wayland-kde"
export WAYLAND_DISPLAY=wayland-kde QT_QPA_PLATFORM=wayland
unset DISPLAY

# KWin serves the shortcuts itself when it has the name; otherwise kglobalaccel's own daemon.
if wait_for "KWin's kglobalaccel" has_name org.kde.kglobalaccel 2>/dev/null; then
  echo "== KWin serves org.kde.kglobalaccel"
else
  kglobalaccel5 >"$work/kglobalaccel.log" 2>&1 &
  started+=($!)
  wait_for "kglobalaccel5" has_name org.kde.kglobalaccel
  echo "== kglobalaccel5 serves org.kde.kglobalaccel"
fi
/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde >"$work/portal-kde.log" 2>&1 &
started+=($!)
wait_for "xdg-desktop-portal-kde" has_name org.freedesktop.impl.portal.desktop.kde
/usr/libexec/xdg-desktop-portal >"$work/portal.log" 2>&1 &
started+=($!)
wait_for "xdg-desktop-portal" has_name org.freedesktop.portal.Desktop

kglobalaccel() {
  dbus-send --session --print-reply --dest=org.kde.kglobalaccel "$@" 2>&1
}

"$program" --autostart >"$work/quillora.log" 2>&1 &
started+=($!)
wait_for "the program's start-up line" grep -q "capture:" "$work/quillora.log" || true
echo "== program: $(grep -m1 "capture:" "$work/quillora.log" || echo "no backend line")"

# The portal registers our session as a component of its own; wait for its shortcuts.
components() { kglobalaccel /kglobalaccel org.kde.KGlobalAccel.allComponents | grep -o '"/component/[^"]*"' | tr -d '"'; }
ours=""
for _ in $(seq 1 200); do
  for path in $(components); do
    if kglobalaccel "$path" org.kde.kglobalaccel.Component.shortcutNames | grep -q 'keys-'; then
      ours=$path
    fi
  done
  [ -n "$ours" ] && break
  sleep 0.1
done
if [ -z "$ours" ]; then
  echo "== no shortcuts of ours reached kglobalaccel; components: $(components | tr '\n' ' ')"
  tail -n 30 "$work"/portal*.log "$work/quillora.log"
  exit 1
fi
echo "== component $ours"
# Each shortcut as kglobalaccel keeps it: its id, its description and its keys (Qt key codes with
# modifier bits: Shift 0x02000000, Meta 0x10000000).
kglobalaccel "$ours" org.kde.kglobalaccel.Component.allShortcutInfos |
  grep -E 'string "keys-|string "Quillora|int32 [0-9]{5,}' | sed 's/^ */   /' | paste -sd' ' | sed 's/ string "keys-/\n   "keys-/g'
echo

# An invoked shortcut goes back to the program as the portal's Activated signal: a full-screen
# capture must reach the library.
fullscreen=$(kglobalaccel "$ours" org.kde.kglobalaccel.Component.shortcutNames | grep -o 'keys-[0-9]*-[0-9]*' |
  grep '^keys-9-' | head -n1 || true)
if [ -n "$fullscreen" ]; then
  dbus-monitor --session "type='signal',interface='org.freedesktop.portal.GlobalShortcuts',member='Activated'" \
    >"$work/activated.log" 2>&1 &
  started+=($!)
  sleep 0.5
  kglobalaccel "$ours" org.kde.kglobalaccel.Component.invokeShortcut "string:$fullscreen" >/dev/null
  if wait_for "the portal's Activated signal" grep -q "$fullscreen" "$work/activated.log"; then
    echo "== the portal sent Activated for $fullscreen to the program"
  fi
  index="$XDG_DATA_HOME/Quillora/Library/index.json"
  if wait_for "a capture in the library" grep -q pixelWidth "$index" 2>/dev/null; then
    echo "== invoking $fullscreen stored a capture"
  else
    echo "== invoking $fullscreen stored nothing"
  fi
else
  echo "== the full-screen shortcut (keys-9-*) was not among the bound ones"
fi
echo "== program log:"
sed 's/^/   /' "$work/quillora.log" | tail -n 20
echo "== portal log:"
sed 's/^/   /' "$work/portal-kde.log" "$work/portal.log" | tail -n 20
