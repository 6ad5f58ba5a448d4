#!/usr/bin/env bash
# Runs the program inside a virtual KDE Plasma session (kwin_wayland --virtual, kglobalaccel,
# xdg-desktop-portal with -kde) as a new user would, runs each capture mode through --action and
# prints what each one stored (library entries, titles, sizes, the clipboard), ending with a table.
#
#   scripts/kde-run.sh [PATH/TO/quillora]     (default: build/test/Sources/QuilloraApp/quillora)
#
# Exit status: 0 when every mode that needs no person stored its capture (the window pick waits
# for a click, which nobody gives here, and the scrolling capture for a page to scroll); 1 on a
# real failure; 77 when kwin_wayland is missing.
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
    for dir in "$(dirname "$program")" "$here"; do
      while [ "$dir" != "/" ]; do
        setpriv --reuid="$user" --regid="$user" --clear-groups -- test -x "$dir" 2>/dev/null || chmod o+x "$dir"
        dir=$(dirname "$dir")
      done
    done
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups --)
  fi
  # Each stored picture is kept beside the program's build for a person to look at.
  output=$(dirname "$program")
  while [ "$output" != "/" ] && [ ! -f "$output/CMakeCache.txt" ]; do output=$(dirname "$output"); done
  if [ -f "$output/CMakeCache.txt" ]; then
    output=$output/test-output/kde-run
    mkdir -p "$output"
    chmod 1777 "$output" "$(dirname "$output")"
  else
    output=""
  fi
  status=0
  "${as_user[@]}" "$0" --as-user "$kwin/kwin_wayland" "$program" "$output" || status=$?
  rm -rf "$kwin"
  exit $status
  ;;
esac

kwin=$1
program=$2
output=${3:-}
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
failed=${failed_names:-0}
# Runs one mode and waits for a new entry. A mode that needs a person is marked as such when
# nothing came; any other mode that stores nothing is a failure.
run_mode() {
  local mode=$1 action=$2 person=$3 seconds=$4
  local before after start elapsed result size title clip
  before=$(entries)
  start=$(date +%s%N)
  echo "== $mode: quillora --action $action"
  timeout 20 "$program" --action "$action" >>"$work/actions.log" 2>&1 || true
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
    if [ "$person" = yes ]; then result="needs a person"; else result=FAILED; failed=1; fi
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
run_mode "full screen" fullscreen no 15
# Our own windows stay out of the picture: the editor asked to open first, the picture must hold
# the same pixels as the empty desktop's (whether KWin mapped the editor is not checked here).
if [ -n "$output" ] && [ -f "$output/full-screen.png" ]; then
  cp "$output/full-screen.png" "$work/alone.png"
  timeout 20 "$program" --action editor >>"$work/actions.log" 2>&1 || true
  sleep 1.5
  run_mode "full screen" fullscreen no 15
  if [ "$(rows_of "$work/alone.png")" = "$(rows_of "$output/full-screen.png")" ]; then
    rows[${#rows[@]} - 1]="${rows[${#rows[@]} - 1]} (editor asked to open first: same pixels as the empty desktop)"
  else
    echo "   the editor open behind the capture shows in its picture"
    rows[${#rows[@]} - 1]="${rows[${#rows[@]} - 1]} (EDITOR IN THE PICTURE)"
    failed=1
  fi
fi
run_mode "area" repeat no 15
run_mode "window" window yes 5
# Escape ends KWin's pick; nobody is there to press it, so the next request replaces the pick.
run_mode "scrolling" scrolling yes 5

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
