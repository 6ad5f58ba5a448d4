#!/usr/bin/env bash
# Runs the program inside a virtual KDE Plasma session (kwin_wayland --virtual, kglobalaccel,
# xdg-desktop-portal with -kde) as a new user would, runs each capture mode through --action and
# prints what each one stored (library entries, titles, sizes, the clipboard), ending with a table.
#
#   scripts/kde-run.sh [PATH/TO/quillora]     (default: build/test/Sources/QuilloraApp/quillora)
#
# Clicks, drags and pictures of the screen come through the build's Tests/KWinInput (KWin's fake input), the
# first-run guide's words through the accessibility bus as a screen reader reads them, and a long
# page to capture from Tests/LongPage: build both targets first.
#
# Exit status: 0 when every mode stored its capture, the window capture is titled by the window,
# the scrolling capture holds every line of the page once across the region's whole width, and the
# guide names the keys the desktop bound; 1 on a real failure; 77 when kwin_wayland is missing.
#
# The program's desktop entry is installed where KWin looks for it, with its Exec naming this very
# binary: KWin serves its screenshot interface only to programs whose entry declares it.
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
  command -v kwin_wayland >/dev/null || { echo "kde-run: kwin_wayland is not installed" >&2; exit 77; }
  program=$(readlink -f "${1:-$here/../build/test/Sources/QuilloraApp/quillora}")
  [ -x "$program" ] || { echo "kde-run: no program at $program" >&2; exit 1; }
  build=$(dirname "$program")
  while [ "$build" != "/" ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
  input="$build/Tests/KWinInput"
  page="$build/Tests/LongPage"
  [ -x "$input" ] && [ -x "$page" ] || { echo "kde-run: no KWinInput or LongPage in $build/Tests (build the targets)" >&2; exit 1; }
  # The KDE portal is a Qt 5 program: it needs Qt 5's Wayland plugin.
  bash "$here/setup.sh" qtwayland5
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
    for dir in "$(dirname "$program")" "$(dirname "$input")" "$here"; do
      while [ "$dir" != "/" ]; do
        setpriv --reuid="$user" --regid="$user" --clear-groups -- test -x "$dir" 2>/dev/null || chmod o+x "$dir"
        dir=$(dirname "$dir")
      done
    done
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups --)
  fi
  # Each stored picture, and the screen at each step, is kept beside the build for a person to look at.
  output=$build/test-output/kde-run
  # A run's own pictures only: one left from an earlier run would be taken for this one's.
  rm -rf "$output"
  mkdir -p "$output"
  chmod 1777 "$output" "$(dirname "$output")"
  status=0
  "${as_user[@]}" "$0" --as-user "$kwin/kwin_wayland" "$program" "$input" "$page" "$output" || status=$?
  rm -rf "$kwin"
  exit $status
  ;;
esac

kwin=$1
program=$2
input=$3
page=$4
output=$5
session_script=kde-run session_polls=400 session_log_tail=30
# shellcheck source=private-session.sh
. "$here/private-session.sh"
began=$(date +%s)

export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/run"
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Quillora" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# A finished first run, copies as plain images (the clipboard then holds image/png), and a stored
# area for the repeat: the overlay's drag needs a pointer nobody moves here.
cat >"$XDG_CONFIG_HOME/Quillora/Quillora.conf" <<'CONF'
[General]
quillora.hasCompletedOnboarding=true
quillora.defaultCopyMode=image
quillora.lastAreaAppKitRect="[[200,280],[640,400]]"
CONF
sed "s|^Exec=.*|Exec=$program %F|" "$here/../packaging/quillora.desktop" >"$XDG_DATA_HOME/applications/quillora.desktop"
# The session has no input devices: clicks, the wheel and keys come through KWin's fake input, and
# pictures of the screen with our windows on it through ScreenShot2, both of which KWin gives only
# to a program whose entry names them.
cat >"$XDG_DATA_HOME/applications/quillora-kwininput.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=KWinInput
Exec=$input
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
ENTRY
# The long page opens at a known place, as a person would have put it, for the clicks and drags below.
cat >"$XDG_CONFIG_HOME/kwinrulesrc" <<'RULES'
[General]
count=1
rules=1

[1]
Description=Long page
title=Long page
titlematch=1
position=100,60
positionrule=2
size=960,900
sizerule=2
RULES

start_session_bus
# A Plasma session runs PipeWire, which the portal's screen-cast and remote-control sessions ask for.
pipewire >"$work/pipewire.log" 2>&1 &
started+=($!)
wait_for "pipewire" test -S "$XDG_RUNTIME_DIR/pipewire-0"
wireplumber >"$work/wireplumber.log" 2>&1 &
started+=($!)

export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
QT_QPA_PLATFORM=offscreen "$kwin" --virtual --no-lockscreen --width 1920 --height 1080 --socket wayland-kde \
  >"$work/kwin.log" 2>&1 &
started+=($!)
wait_for "kwin_wayland" test -S "$XDG_RUNTIME_DIR/wayland-kde"
export WAYLAND_DISPLAY=wayland-kde QT_QPA_PLATFORM=wayland
unset DISPLAY
wait_for "KWin" has_name org.kde.KWin
# The screenshot effect registers its object a moment after KWin takes its name.
screenshot2() {
  dbus-send --session --print-reply --dest=org.kde.KWin /org/kde/KWin/ScreenShot2 \
    org.freedesktop.DBus.Properties.Get string:org.kde.KWin.ScreenShot2 string:Version 2>/dev/null | grep -q uint32
}
wait_for "KWin's ScreenShot2 object" screenshot2

# KWin serves the shortcuts itself when it has the name; otherwise kglobalaccel's own daemon.
if ! wait_for "KWin's kglobalaccel" has_name org.kde.kglobalaccel 2>/dev/null; then
  kglobalaccel5 >"$work/kglobalaccel.log" 2>&1 &
  started+=($!)
  wait_for "kglobalaccel5" has_name org.kde.kglobalaccel
fi
# The captures need no portal; the shortcuts and the portal's own answer below do.
portal_kde=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
if [ -x "$portal_kde" ] && [ -x /usr/libexec/xdg-desktop-portal ]; then
  # The portal keeps what the user allowed in the permission store, which a session runs.
  /usr/libexec/xdg-permission-store --replace >"$work/permission-store.log" 2>&1 &
  started+=($!)
  wait_for "xdg-permission-store" has_name org.freedesktop.impl.portal.PermissionStore
  "$portal_kde" >"$work/portal-kde.log" 2>&1 &
  portal_kde_pid=$!
  started+=($!)
  wait_for "xdg-desktop-portal-kde" has_name org.freedesktop.impl.portal.desktop.kde
  /usr/libexec/xdg-desktop-portal >"$work/portal.log" 2>&1 &
  started+=($!)
  wait_for "xdg-desktop-portal" has_name org.freedesktop.portal.Desktop
else
  portal_kde=""
fi

coproc input_session { ASAN_OPTIONS=detect_leaks=0 exec "$input" --serve 2>>"$work/input.log"; }
started+=("$input_session_PID")
# Sends one line of steps to KWinInput and waits until they are done.
press() {
  local IFS=$'\t' reply
  echo "$*" >&"${input_session[1]}"
  read -r reply <&"${input_session[0]}" && [ "$reply" = ok ]
}
peek() { press shot "$output/$1.png" || echo "   no picture of the screen ($1): $(tail -n1 "$work/input.log")"; }

# A program's windows as a screen reader reads them (AT-SPI): `screen_reader PROGRAM read` prints
# the words of what shows, `screen_reader PROGRAM press NAME` presses the button of that name.
# The bus keeps its switch in GSettings; this session has no dconf.
GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
started+=($!)
wait_for "the accessibility bus" has_name org.a11y.Bus
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.freedesktop.DBus.Properties.Set \
  org.a11y.Status IsEnabled '<true>' >/dev/null
screen_reader() {
  timeout 20 /usr/bin/python3 - "$@" <<'PY'
import sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def showing(node):
    states = node.get_state_set()
    return states.contains(Atspi.StateType.SHOWING) or states.contains(Atspi.StateType.VISIBLE)

def walk(node, found):
    if node is None or not showing(node):
        return
    found.append(node)
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), found)

desktop = Atspi.get_desktop(0)
found = []
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and (app.get_name() or "").lower() == sys.argv[1].lower():
        for j in range(app.get_child_count()):
            walk(app.get_child_at_index(j), found)
if sys.argv[2] == "read":
    words = [n.get_name() for n in found if n.get_name()]
    print("\n".join(dict.fromkeys(words)))
else:
    buttons = [n for n in found if n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == sys.argv[3]]
    if not buttons or not buttons[0].do_action(0):
        sys.exit(1)
PY
}
# The first-run guide, from a start with nothing done yet: KDE answers the shortcut binding a
# moment after start, and step 2 must then name the bound keys instead of telling the user to add
# commands by hand.
sed 's/^quillora.hasCompletedOnboarding=true$/quillora.hasCompletedOnboarding=false/' \
  "$XDG_CONFIG_HOME/Quillora/Quillora.conf" >"$work/first-run.conf"
cp "$XDG_CONFIG_HOME/Quillora/Quillora.conf" "$work/done.conf"
cp "$work/first-run.conf" "$XDG_CONFIG_HOME/Quillora/Quillora.conf"
"$program" >"$work/first-run.log" 2>&1 &
first_run=$!
started+=($!)
guide_words=""
# Next, once a step shows, until step 2 does.
guide_step2() {
  local words
  words=$(screen_reader Quillora read 2>/dev/null || true)
  grep -q "^Step 2 of 3" <<<"$words" && return 0
  grep -q "^Step 1 of 3" <<<"$words" && screen_reader Quillora press Next >/dev/null 2>&1
  return 1
}
if wait_for "the first-run guide's step 2" guide_step2; then
  # The binding's answer may come after the step shows.
  for _ in $(seq 1 30); do
    guide_words=$(screen_reader Quillora read 2>/dev/null || true)
    grep -q "Shift+Super+2" <<<"$guide_words" && break
    sleep 0.1
  done
fi
peek "first-run guide, step 2"
echo "== first-run guide, step 2 as read:"
sed -n '/^Step 2 of 3/,$p' <<<"$guide_words" | head -n 14 | sed 's/^/   /'
# Without the KDE portal nothing binds the shortcuts, and the guide rightly says so.
if [ -n "$portal_kde" ] && { ! grep -q "Shift+Super+2" <<<"$guide_words" ||
  grep -q "does not let programs set global shortcuts" <<<"$guide_words"; }; then
  echo "   step 2 does not name the keys the desktop bound"
  failed_guide=1
fi
kill "$first_run" 2>/dev/null || true
wait "$first_run" 2>/dev/null || true
cp "$work/done.conf" "$XDG_CONFIG_HOME/Quillora/Quillora.conf"

"$program" --autostart >"$work/quillora.log" 2>&1 &
started+=($!)
wait_for "the program's start-up line" grep -q "capture:" "$work/quillora.log" || true
echo "== program: $(grep -m1 "capture:" "$work/quillora.log" | sed 's/^quillora: //' || echo "no backend line")"

# The shortcuts as a person reads them in System Settings: our group by the program's name and
# each action by its plain name: KDE drops every "&" of a description as a mnemonic mark, so the
# program sends the fullwidth ampersand there.
shortcut_names=""
if [ -n "$portal_kde" ]; then
  shortcut_infos() {
    dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/Quillora \
      org.kde.kglobalaccel.Component.allShortcutInfos 2>/dev/null || true
  }
  for _ in $(seq 1 100); do
    shortcut_infos | grep -q 'string "Open editor' && break
    sleep 0.1
  done
  group=$(dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/Quillora \
    org.freedesktop.DBus.Properties.Get string:org.kde.kglobalaccel.Component string:friendlyName 2>/dev/null |
    grep -o 'string ".*"' | head -n1 | cut -d'"' -f2 || true)
  shortcut_names=$(shortcut_infos | grep -o 'string "[^"]*"' | cut -d'"' -f2 | grep -E '^(Open editor|Capture area)' |
    sort -u | paste -sd'|' || true)
  echo "== shortcuts: group \"${group:-none}\"; names: ${shortcut_names:-none}"
  if [ "$group" != Quillora ] || [[ "|$shortcut_names|" != *"|Open editor ＆ capture tray|"* ]]; then
    echo "   the shortcuts do not read as plain names in System Settings"
    failed_names=1
  fi
fi

index="$XDG_DATA_HOME/Quillora/Library/index.json"
entries() { [ -f "$index" ] && grep -o '"pixelWidth"' "$index" | wc -l || echo 0; }
# The newest entry's title and size, from the index the library keeps.
newest() {
  python3 - "$index" <<'PY'
import json, sys
items = json.load(open(sys.argv[1]))
items = items.get("items", items) if isinstance(items, dict) else items
item = max(items, key=lambda i: i.get("createdAt", ""))
print(f'{item["pixelWidth"]}x{item["pixelHeight"]}\t{item.get("title", "")}')
PY
}
clipboard() {
  local types
  types=$(timeout 3 wl-paste --list-types 2>/dev/null | paste -sd, || true)
  [ -n "$types" ] || { echo "none"; return; }
  if [[ $types == *image/png* ]]; then
    echo "image/png $(timeout 3 wl-paste --type image/png 2>/dev/null | python3 -c '
import struct, sys
d = sys.stdin.buffer.read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8] == b"\x89PNG\r\n\x1a\n" else "?")')"
  else
    echo "$types" | cut -c1-40
  fi
}

rows=()
failed=$((${failed_names:-0} || ${failed_guide:-0}))
# Runs one mode, then what a person would do for it (the clicks and drags in `drive`), and waits
# for a new entry; a mode that stores nothing is a failure.
run_mode() {
  local mode=$1 action=$2 drive=$3 seconds=$4
  local before after start elapsed result size title clip
  before=$(entries)
  start=$(date +%s%N)
  echo "== $mode: quillora --action $action"
  timeout 20 "$program" --action "$action" >>"$work/actions.log" 2>&1 || true
  eval "$drive"
  result=stored
  for _ in $(seq 1 $((seconds * 10))); do
    after=$(entries)
    [ "$after" -gt "$before" ] && break
    sleep 0.1
  done
  elapsed=$((($(date +%s%N) - start) / 1000000))
  if [ "$(entries)" -gt "$before" ]; then
    IFS=$'\t' read -r size title < <(newest)
    if [ -n "$output" ]; then
      picture=$(find "$XDG_DATA_HOME/Quillora/Library" -name '*.png' ! -name '*_thumb.png' -printf '%T@ %p\n' |
        sort -n | tail -n1 | cut -d' ' -f2-)
      if [ -n "$picture" ]; then
        cp "$picture" "$output/${mode// /-}.png"
        chmod 644 "$output/${mode// /-}.png"
      fi
    fi
    sleep 0.5
    clip=$(clipboard)
  else
    size=- title=- clip=-
    result=FAILED
    failed=1
  fi
  echo "   $result in $elapsed ms; size $size; title \"$title\"; clipboard $clip"
  grep -h -i -E "kwin|portal|capture|error|fail" "$work/quillora.log" | tail -n +"${seen:-1}" | sed 's/^/   log: /' || true
  seen=$(($(grep -c -i -E "kwin|portal|capture|error|fail" "$work/quillora.log" || true) + 1))
  rows+=("$(printf '%-12s %-16s %-10s %-22s %s' "$mode" "$result" "$size" "$clip" "$title")")
}

# A PNG's pixel rows as written (the same pixels give the same rows from the same encoder).
rows_of() {
  python3 - "$1" <<'PY'
import hashlib, struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
print(hashlib.sha256(zlib.decompress(idat)).hexdigest())
PY
}

seen=2
run_mode "area" repeat "" 15
# A window and a scrolling capture of the long page, which KWin's rule put at (100, 60), 960 x 900.
"$page" >"$work/page.log" 2>&1 &
started+=($!)
wait_for "the long page" eval 'screen_reader LongPage read 2>/dev/null | grep -q .'
# KWin's pick waits for a click on the window, and names it.
run_mode "window" window 'sleep 1; peek "window, picking"; press to 500 500 wait 100 press wait 100 release' 15
if [[ "${rows[${#rows[@]} - 1]}" != *"LongPage — Long page" ]]; then
  echo "   the window capture is not titled by the window's program and caption"
  rows[${#rows[@]} - 1]="${rows[${#rows[@]} - 1]} (NOT THE WINDOW'S TITLE)"
  failed=1
fi
# The region from the lines' numbered band to the page's right (885 x 800): the capture scrolls the
# page to its end and finishes there by itself, and stores the region's whole width.
run_mode "scrolling" scrolling 'sleep 1.5; press to 105 100 wait 200 press wait 100 to 500 500 wait 100 to 990 900 wait 200 release;
  sleep 3; peek "scrolling, under way"' 40
if [ -f "$output/scrolling.png" ]; then
  lines=$(QT_QPA_PLATFORM=offscreen "$page" --check "$output/scrolling.png" 2>&1) && height=$(cut -dx -f2 <<<"$lines" | cut -d: -f1) || height=0
  width=$(tail -n1 <<<"$lines" | grep -o '^[0-9]*x' | tr -d x || true)
  echo "   $lines" | head -n 6
  if [ "${height:-0}" -le 800 ]; then
    echo "   the scrolling capture is not one long page of every line once"
    rows[${#rows[@]} - 1]="${rows[${#rows[@]} - 1]} (NOT EVERY LINE ONCE)"
    failed=1
  elif [ "${width:-0}" -ne 885 ]; then
    # A panel the compositor put over the region costs the columns beside it.
    echo "   the scrolling capture is ${width:-0} px wide, not the region's 885"
    rows[${#rows[@]} - 1]="${rows[${#rows[@]} - 1]} (NOT THE REGION'S WIDTH)"
    failed=1
  else
    rows[${#rows[@]} - 1]="${rows[${#rows[@]} - 1]} (${lines#*: })"
  fi
fi

run_mode "full screen" fullscreen "" 15
# Our own windows stay out of the picture: the editor asked to open first, the picture must hold
# the same pixels as the desktop's without it (whether KWin mapped the editor is not checked
# here). Last, as the editor stays open in front of the page.
if [ -n "$output" ] && [ -f "$output/full-screen.png" ]; then
  cp "$output/full-screen.png" "$work/alone.png"
  timeout 20 "$program" --action editor >>"$work/actions.log" 2>&1 || true
  sleep 1.5
  run_mode "full screen" fullscreen "" 15
  if [ "$(rows_of "$work/alone.png")" = "$(rows_of "$output/full-screen.png")" ]; then
    rows[${#rows[@]} - 1]="${rows[${#rows[@]} - 1]} (editor asked to open first: the same pixels as without it)"
  else
    echo "   the editor open behind the capture shows in its picture"
    rows[${#rows[@]} - 1]="${rows[${#rows[@]} - 1]} (EDITOR IN THE PICTURE)"
    failed=1
  fi
fi

# What the KDE portal does with a plain request, and which of KWin's interfaces it asks: KWin
# serves each only to programs whose desktop entry names it.
portal=""
if [ -n "$portal_kde" ]; then
  echo "== the Screenshot portal, asked directly (non-interactive)"
  dbus-monitor --session "type='signal',interface='org.freedesktop.portal.Request',member='Response'" \
    "type='method_call',destination='org.kde.KWin'" "type='error'" >"$work/response.log" 2>&1 &
  started+=($!)
  sleep 0.3
  start=$(date +%s%N)
  gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    --method org.freedesktop.portal.Screenshot.Screenshot "" "{'handle_token': <'kderun'>}" >/dev/null 2>&1 || true
  wait_for "the portal's answer" grep -q "uint32" "$work/response.log" 2>/dev/null || true
  portal=$(grep -A1 'member=Response' "$work/response.log" | grep -m1 -o 'uint32 [0-9]*' | cut -d' ' -f2 || true)
  echo "   answered ${portal:-nothing} in $((($(date +%s%N) - start) / 1000000)) ms"
  grep -o 'interface=org.kde.[A-Za-z0-9.]*; member=[A-Za-z]*' "$work/response.log" | sort -u | sed 's/^/   asked KWin: /' || true
  grep -A1 '^error' "$work/response.log" | grep -o 'error_name=[^ ]*\|string ".*"' | paste - - | sort -u |
    sed 's/^/   error: /' || true
  grep -h -E "is not installed|not authori" "$work/portal-kde.log" 2>/dev/null | sort -u | head -n 5 | sed 's/^/   portal: /' || true
  kill -0 "$portal_kde_pid" 2>/dev/null || echo "   xdg-desktop-portal-kde is gone"
fi
echo
echo "== took $(($(date +%s) - began)) s"
printf '%-12s %-16s %-10s %-22s %s\n' mode result size clipboard title
printf '%s\n' "${rows[@]}"
[ -n "$portal_kde" ] && printf '%-12s %-16s\n' "portal" "answer ${portal:-none}"
if [ "$failed" -ne 0 ]; then
  echo "== program log:"
  sed 's/^/   /' "$work/quillora.log" | tail -n 30
  echo "== KWin log:"
  sed 's/^/   /' "$work/kwin.log" | tail -n 15
fi
exit "$failed"
