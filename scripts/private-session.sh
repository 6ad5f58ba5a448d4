# Sourced by the scripts that run a private desktop session (with-wayland.sh, kde-run.sh), once
# they run as the session's user. Before sourcing, set:
#   session_script   the name messages start with
#   session_polls    how many 50 ms polls wait_for makes before giving up
#   session_log_tail how many lines of each log a failed wait shows
# It gives a work folder that goes at exit with every process recorded in `started` (ended in
# reverse order, by their ids), wait_for, and start_session_bus with has_name.

started=()
work=$(mktemp -d "/tmp/quillora-$session_script.XXXXXX")
# Whether a process still runs: an ended child that is not yet waited for is a zombie.
alive() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [ -n "$state" ] && [ "$state" != Z ]
}
cleanup() {
  local i pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
  done
  # A process that outlives its SIGTERM by 15 s is named and killed, so that the run ends with
  # its own verdict instead of its time limit's.
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    for _ in $(seq 1 150); do
      alive "$pid" || break
      sleep 0.1
    done
    if alive "$pid"; then
      echo "$session_script: $(tr '\0' ' ' <"/proc/$pid/cmdline" | cut -c1-80) did not end within 15 s of SIGTERM; killed" >&2
      kill -9 "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Polls a condition until it holds or the polls run out.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 "$session_polls"); do
    "$@" && return 0
    sleep 0.05
  done
  echo "$session_script: $what did not come up" >&2
  tail -n "$session_log_tail" "$work"/*.log >&2 || true
  return 1
}

# A session bus without service folders: nothing starts unless started here. Needs XDG_RUNTIME_DIR.
start_session_bus() {
  cat >"$work/bus.conf" <<BUS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
BUS
  dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile &
  started+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  wait_for "the session bus" test -S "$XDG_RUNTIME_DIR/bus"
}

has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
