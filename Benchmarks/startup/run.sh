#!/usr/bin/env bash
# Start-up figures of the real program under Xvfb with a 1,000-capture library: time from process
# start to the tray icon registered with a tray host (trayer's XEmbed tray), the resident set size
# 5 s after start, a capture shortcut to its overlay, and the resident set after 300 and 600
# whole-screen captures. Run by scripts/bench.sh after the release build.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
if [ "${2:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" "$build" --inside
fi
root=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$root"' EXIT
mkdir -p "$root"/{home,config,data,cache,runtime} && chmod 700 "$root/runtime"
export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
export XDG_RUNTIME_DIR=$root/runtime QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
"$build/Benchmarks/startup/startup_library_maker" "$XDG_DATA_HOME/Quillora/Library" 1000
trayer --edge bottom --align left --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
sleep 1
log=$root/program.log
start=$(date +%s%N)
"$build/Sources/QuilloraApp/quillora" --autostart 2>"$log" &
program=$!
for _ in $(seq 1 500); do
  grep -qs "tray icon shown" "$log" && break
  sleep 0.005
done
shown=$(date +%s%N)
grep -q "tray icon shown" "$log" || { echo "the tray icon never showed"; exit 1; }
echo "start to tray: $(( (shown - start) / 1000000 )) ms (target 300 ms)"
sleep 5
echo "idle resident set after 5 s: $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' /proc/$program/status) (target 60 MB)"
# The area shortcut (Shift+Super+6) to the selection overlay mapped on the 1920 x 1080 screen.
press=$(date +%s%N)
xdotool key shift+super+6
for _ in $(seq 1 400); do
  xdotool search --onlyvisible --classname quillora >/dev/null 2>&1 && break
done
mapped=$(date +%s%N)
xdotool search --onlyvisible --classname quillora >/dev/null 2>&1 || { echo "the overlay never showed"; exit 1; }
echo "hot key to overlay: $(( (mapped - press) / 1000000 )) ms (target 150 ms)"
xdotool key Escape
rss() { awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' /proc/$program/status; }
captures() { find "$XDG_DATA_HOME/Quillora/Library" -maxdepth 1 -name '*.png' ! -name '*thumb*' | wc -l; }
before=$(captures)
for i in $(seq 1 600); do
  "$build/Sources/QuilloraApp/quillora" --action fullscreen 2>/dev/null
  for _ in $(seq 1 400); do
    [ "$(captures)" -ge $((before + i)) ] && break
    sleep 0.005
  done
  [ "$(captures)" -ge $((before + i)) ] || { echo "capture $i never reached the library"; exit 1; }
  [ "$i" -eq 300 ] && echo "resident set after 300 captures: $(rss)"
done
echo "resident set after 600 captures: $(rss) (target 80 MB)"
kill "$program"
wait "$program" || true
