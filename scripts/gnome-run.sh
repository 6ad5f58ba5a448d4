#!/usr/bin/env bash
# Runs the program in a headless GNOME Shell 43 (gnome-shell --headless --wayland, one virtual
# 1920 x 1080 monitor) with xdg-desktop-portal and xdg-desktop-portal-gnome, as a new user would
# meet it: each capture mode through `--action`, the consent dialog answered with keys sent
# through Mutter's RemoteDesktop interface, and what each mode stored (library entries, titles,
# image sizes, the clipboard, files left in the home folder), then that four full-screen pictures
# taken with the editor open hold none of our windows, ending with a table.
#
#   scripts/gnome-run.sh [PATH/TO/quillora]     (default: build/test/Sources/QuilloraApp/quillora)
#
# Exits 77 where gnome-shell is missing, 1 on a real failure (the session does not come up, or a
# mode that works on GNOME stores nothing or the wrong thing), else 0. The session runs as an
# unprivileged user with its own session and system buses; only the processes started here are
# ended, by their ids.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
user=quillora-wayland

case "${1:-}" in
--as-user) shift ;;
*)
  command -v gnome-shell >/dev/null && [ -x /usr/libexec/xdg-desktop-portal-gnome ] ||
    { echo "gnome-run: gnome-shell or xdg-desktop-portal-gnome is not installed; skipped"; exit 77; }
  program=$(readlink -f "${1:-$here/../build/test/Sources/QuilloraApp/quillora}")
  [ -x "$program" ] || { echo "gnome-run: no program at $program" >&2; exit 1; }
  build=$(dirname "$program")
  while [ "$build" != "/" ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
  input="$build/Tests/MutterInput"
  [ -x "$input" ] || { echo "gnome-run: no MutterInput at $input (build the target)" >&2; exit 1; }
  as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    # GNOME Shell runs as an unprivileged user, as a desktop's session does.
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
    # The pictures it takes on the way go to the build folder's test output, for a person to look at.
    # A run's own pictures only: one left from an earlier run would be taken for this one's.
    rm -rf "$build/test-output/gnome-run"
    mkdir -p "$build/test-output/gnome-run"
    chmod 1777 "$build/test-output" "$build/test-output/gnome-run"
    [ "$(stat -c %a /dev/shm 2>/dev/null)" = 1777 ] || chmod 1777 /dev/shm
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups --)
  fi
  exec "${as_user[@]}" "$0" --as-user "$program" "$input"
  ;;
esac

program=$1
input=$2
session_script=gnome-run session_polls=400 session_log_tail=30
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
# The shell asks logind and others on the system bus; a private one answers that they are missing.
sed "s|<type>session</type>|<type>system</type>|; s|$XDG_RUNTIME_DIR/bus|$XDG_RUNTIME_DIR/system_bus|" \
  "$work/bus.conf" >"$work/system.conf"
dbus-daemon --config-file="$work/system.conf" --nofork --nopidfile &
started+=($!)
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system_bus"
wait_for "the system bus" test -S "$XDG_RUNTIME_DIR/system_bus"

export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
# Settings from a key file instead of dconf: no hot corner (the pointer goes to the top-left corner
# before each move) and no animations.
export GSETTINGS_BACKEND=keyfile
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf '[org/gnome/desktop/interface]\nenable-hot-corners=false\nenable-animations=false\n' \
  >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
# Mutter's screen casts (the scrolling capture's road) need PipeWire.
pipewire >"$work/pipewire.log" 2>&1 &
started+=($!)
wait_for "pipewire" test -S "$XDG_RUNTIME_DIR/pipewire-0"
wireplumber >"$work/wireplumber.log" 2>&1 &
started+=($!)
gnome-shell --headless --wayland --no-x11 --virtual-monitor 1920x1080 --wayland-display wayland-gnome \
  >"$work/shell.log" 2>&1 &
started+=($!)
wait_for "gnome-shell" test -S "$XDG_RUNTIME_DIR/wayland-gnome"
wait_for "the shell's screenshot service" has_name org.gnome.Shell.Screenshot
export WAYLAND_DISPLAY=wayland-gnome
unset DISPLAY
/usr/libexec/xdg-permission-store >"$work/permission-store.log" 2>&1 &
started+=($!)
wait_for "xdg-permission-store" has_name org.freedesktop.impl.portal.PermissionStore
GDK_BACKEND=wayland /usr/libexec/xdg-desktop-portal-gnome >"$work/portal-gnome.log" 2>&1 &
started+=($!)
wait_for "xdg-desktop-portal-gnome" has_name org.freedesktop.impl.portal.desktop.gnome
/usr/libexec/xdg-desktop-portal >"$work/portal.log" 2>&1 &
started+=($!)
wait_for "xdg-desktop-portal" has_name org.freedesktop.portal.Desktop

# Every call the portals make to the shell's dialogs, to know when one is up.
dbus-monitor --session "type='method_call',interface='org.freedesktop.impl.portal.Access'" \
  "type='method_call',interface='org.freedesktop.impl.portal.Screenshot'" \
  "type='method_call',interface='org.freedesktop.impl.portal.ScreenCast'" \
  "type='method_call',interface='org.freedesktop.impl.portal.RemoteDesktop'" >"$work/dialogs.log" 2>&1 &
started+=($!)

export QT_QPA_PLATFORM=wayland
# Where qt6-gtk-platformtheme is installed Qt takes GTK's theme on GNOME (whatever theme is named
# first, its plug-in is tried before Qt's own), and GTK's accessibility bridge, finding no
# accessibility bus in this session, leaks: the leak check would fail a run that shows nothing
# about the program. The theme stays; GTK skips only the bridge.
export NO_AT_BRIDGE=1
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}"
[ -n "${ASAN_OPTIONS:-}" ] && export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=shm-only
"$program" --autostart >"$work/quillora.log" 2>&1 &
started+=($!)
wait_for "the program's start-up line" grep -q "capture:" "$work/quillora.log"
echo "== program: $(grep -m1 "capture:" "$work/quillora.log")"

# The headless shell has no input devices: keys and the pointer come from one remote-desktop
# session that lives through the whole run, as a desktop's keyboard would (the seat has a keyboard,
# which the clipboard needs, only while it lives). Each call sends its steps and waits for them.
coproc input_session { ASAN_OPTIONS=detect_leaks=0 exec "$input" --serve 2>>"$work/input.log"; }
started+=("$input_session_PID")
press() {
  local IFS=$'\t' reply
  echo "$*" >&"${input_session[1]}"
  read -r reply <&"${input_session[0]}" && [ "$reply" = ok ]
}
probe=$(dirname "$input")/ClipboardProbe
pixels=$(dirname "$input")/DesktopPixels
textview=$(dirname "$input")/LongTextView
output=${GNOME_RUN_OUTPUT:-$(dirname "$input")/../test-output/gnome-run}
mkdir -p "$output" 2>/dev/null || output=$work/output
index="$XDG_DATA_HOME/Quillora/Library/index.json"

# The library's entries, newest last: "title|width x height".
entries() {
  [ -f "$index" ] || return 0
  python3 -c '
import json, sys
data = json.load(open(sys.argv[1]))
items = data if isinstance(data, list) else data.get("items", [])
for item in sorted(items, key=lambda i: i["createdAt"]):
    print("%s|%dx%d|%s" % (item["title"], item["pixelWidth"], item["pixelHeight"], item["id"]))
' "$index"
}
# Polls a condition for up to $1 seconds, quietly.
poll() {
  local limit=$(($1 * 10))
  shift
  for _ in $(seq 1 "$limit"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
count() { entries | wc -l; }
at_least() { [ "$(count)" -ge "$1" ]; }
# The dialogs the portals asked for: consent, GNOME's interactive screenshot, the screen-cast choice.
dialogs() {
  awk '/member=(AccessDialog|SelectSources)/ { n++ }
       /string "interactive"/ { interactive = 1; next }
       interactive && /boolean true/ { n++ }
       { interactive = 0 }
       END { print n + 0 }' "$work/dialogs.log"
}
# What the clipboard holds, read by a window of the probe's that the pointer clicks to give it the keyboard.
clipboard() {
  "$probe" >"$work/probe.out" 2>>"$work/probe.log" &
  local id=$!
  sleep 1
  press home move 960 540 press release
  wait $id || true
  sed 's/^formats: .*; image /image /' "$work/probe.out"
}
peek() { press shot "$output/$1.png" || true; }
# Clicks at a place of the 1920 x 1080 screen.
click() { press home move "$1" "$2" wait 150 press release; }
# Keeps the newest entry's picture for a person to look at.
keep() {
  local id
  id=$(entries | tail -n1 | cut -d'|' -f3)
  [ -n "$id" ] && cp "$XDG_DATA_HOME/Quillora/Library/$id.png" "$output/$1.png" 2>/dev/null || true
}
leftovers() { find "$HOME" -maxdepth 2 -name 'Screenshot*.png' -printf '%p (%s bytes)\n' | sed "s|$HOME|~|"; }
rows=()
failures=0
row() { rows+=("$(printf '%-22s | %-6s | %-42s | %-18s | %s' "$@")"); }
# Runs one mode: the action, then what drives its dialogs, until the library holds one entry more,
# whose size must be the expected one (none expected: reported only), and where a size is given
# for the clipboard, the clipboard's picture must have it.
run_mode() {
  local name=$1 action=$2 drive=$3 expected=$4 expected_clip=${5:-} before dialogs_before stored clip
  before=$(count)
  dialogs_before=$(dialogs)
  "$program" --action "$action"
  eval "$drive"
  if poll 15 at_least $((before + 1)); then
    stored=$(entries | tail -n1 | cut -d'|' -f1,2 | sed 's/|/, /')
    keep "$name"
    peek "$name, screen after"
    clip=$(clipboard)
  else
    stored="nothing"
    clip="-"
  fi
  local asked=no
  [ "$(dialogs)" -gt "$dialogs_before" ] && asked=yes
  local left verdict=ok
  left=$(leftovers | paste -sd' ')
  if [ -n "$expected" ] && [[ "$stored" != *", $expected" ]]; then
    verdict="FAILED: expected $expected"
  elif [ -n "$expected_clip" ] && [[ "$clip" != *"image $expected_clip"* ]]; then
    verdict="FAILED: clipboard not $expected_clip"
  elif [ -n "$left" ]; then
    verdict="FAILED: left $left"
  elif [ -z "$expected" ]; then
    verdict="(not required)"
  fi
  [[ "$verdict" == FAILED* ]] && failures=$((failures + 1))
  echo "== $name: dialog $asked; stored: $stored; clipboard: $clip; left in home: ${left:-nothing}; $verdict"
  row "$name" "$asked" "$stored" "$clip" "$verdict"
  rm -f "$HOME"/Screenshot*.png
}

sleep 1
consent='poll 10 grep -q AccessDialog "$work/dialogs.log" && sleep 1 && press key ff09 wait 300 key ff0d'
run_mode "full screen (first)" fullscreen "$consent" 1920x1080
run_mode "full screen (again)" fullscreen "" 1920x1080
run_mode "full screen (third)" fullscreen "" 1920x1080
# The overlay shows the frozen screen; a drag selects 400 x 300 from (300, 200). The places clicked
# in GNOME's dialogs are where GNOME 43 puts their controls on this screen.
run_mode "area" area 'sleep 3; press home move 300 200 wait 200 press move 200 150 wait 100 move 200 150 wait 200 release' 400x300 400x300
# A scrolling capture of a long text view: a maximised window of 400 numbered lines, the region
# over its left part from (40, 150) to (640, 1000), remote interaction allowed, the capture scrolling
# by itself to the end of the text. The stored picture must be taller than the region and match
# the text row for row: every line once, in order, and none of the panel's pixels. It runs before
# the window modes, whose dialogs and alerts might stay over the text, and the window goes after it.
"$textview" 400 "$work/long-text.png" >"$work/long-text.out" 2>>"$work/long-text.log" &
textview_pid=$!
started+=("$textview_pid")
name="scrolling (long text)"
rm -f "$output/$name.png"
if poll 20 grep -q ready "$work/long-text.out"; then
  sleep 1
  run_mode "$name" scrolling 'sleep 3; press home move 40 150 wait 200 press move 300 425 wait 100 move 300 425 wait 200 release; sleep 3; click 1149 628; click 1172 429; sleep 4; peek "scrolling (long text), scrolling"; poll 120 at_least $((before + 1)) || true' ''
  size=$(entries | tail -n1 | cut -d'|' -f2)
  text=$("$textview" --check "$output/$name.png" "$work/long-text.png" 2>&1) && matched=yes || matched=no
  verdict=ok
  if [ "$matched" != yes ] || [ "${size#*x}" -le 850 ] 2>/dev/null || [ -z "$size" ]; then
    verdict="FAILED: not every line once, or one screen at most"
    failures=$((failures + 1))
  fi
  echo "== $name, the picture: $text; $verdict"
  row "$name, lines" no "$size" "-" "$verdict ($text)"
else
  echo "== $name: the text view never showed; FAILED"
  row "$name" no "-" "-" "FAILED: the text view never showed"
  failures=$((failures + 1))
fi
kill "$textview_pid" 2>/dev/null || true
# GNOME's own dialog: a choice of what to take, then its picture offered with "Share".
run_mode "window (current)" window 'sleep 3; click 763 502; click 1118 378; sleep 3; peek "window (current), offered"; click 1162 378' ''
run_mode "window (whole screen)" window 'sleep 3; click 1118 378; sleep 3; click 1162 378' 1920x1080
run_mode "scrolling" scrolling 'sleep 3; press home move 300 200 wait 200 press move 200 150 wait 100 move 200 150 wait 200 release; sleep 3; peek "scrolling, asked"; click 1149 628; click 1172 429; sleep 4; peek "scrolling, after consent"; click 223 319' ''

# None of our windows is in a full-screen picture: with the editor open (and the card and toasts of
# the shot before), four shots 3 s apart must each show the bare desktop below the top bar. Last,
# as the editor stays open.
"$program" --action editor
sleep 2
peek "editor open"
for n in 1 2 3 4; do
  before=$(count)
  "$program" --action fullscreen
  name="full screen with the editor ($n)"
  if poll 15 at_least $((before + 1)); then
    keep "$name"
    ours=$("$pixels" "$output/$name.png" 40 2>&1 || true)
  else
    ours="nothing stored"
  fi
  verdict=ok
  [[ "$ours" == "0 of "* ]] || { verdict="FAILED: ours in the picture"; failures=$((failures + 1)); }
  echo "== $name: $ours; $verdict"
  row "$name" no "$(entries | tail -n1 | cut -d'|' -f1,2 | sed 's/|/, /')" "-" "$verdict ($ours)"
  sleep 3
done
echo
printf '%-22s | %-6s | %-42s | %-18s | %s\n' mode dialog "stored (title, pixels)" clipboard verdict
printf '%s\n' "${rows[@]}"
echo "== the program's messages:"
grep -v '^quillora: capture:' "$work/quillora.log" | tail -n 20 | sed 's/^/   /' || true
echo "== pictures taken on the way: $output"
[ "$failures" -eq 0 ] || { echo "gnome-run: $failures mode(s) failed"; exit 1; }
