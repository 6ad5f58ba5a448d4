#!/usr/bin/env bash
# Runs a command inside its own headless sway session, the way the Wayland tests need it: an
# unprivileged user (sway refuses root), a private /tmp (portal-wlr writes every shot to
# /tmp/out.png) that still shows a checkout or build folder living under /tmp, a fresh runtime folder and session bus that activates nothing by itself, and the
# portal backends started in order, each waited for by its bus name. Only the processes started
# here are ended, by their ids.
#
#   scripts/with-wayland.sh COMMAND [ARGS...]
# Inside, WAYLAND_DISPLAY, SWAYSOCK, DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR are set and
# QT_QPA_PLATFORM is wayland.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
user=quillora-wayland

case "${1:-}" in
--as-user) shift ;;
*)
  bash "$here/setup.sh" sway xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk \
    qt6-wayland wl-clipboard grim pipewire dbus-daemon dbus-bin
  if [ "$(id -u)" -ne 0 ]; then
    exec "$0" --as-user "$@"
  fi
  # Two runs starting at once may both find the user missing: the one that loses still goes on.
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null ||
    id -u "$user" >/dev/null
  # Tests save their pictures in the build folder of the program they run: let the session user write there.
  build=$(dirname "$(readlink -f "$(command -v "$1")")")
  while [ "$build" != "/" ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
  if [ -f "$build/CMakeCache.txt" ]; then
    mkdir -p "$build/test-output"
    chmod 1777 "$build/test-output"
  fi
  # A checkout under a private home (/root is 0700) would hide the program and the tests' fixtures
  # from the session user: let it pass through the folders above them, reading nothing else there.
  for dir in "$build" "$(dirname "$here")"; do
    while [ "$dir" != "/" ]; do
      setpriv --reuid="$user" --regid="$user" --clear-groups -- test -x "$dir" 2>/dev/null || chmod o+x "$dir"
      dir=$(dirname "$dir")
    done
  done
  # The compositor makes its buffers in /dev/shm, which a chroot may have as a bare folder only
  # root writes to (no tmpfs of its own): give it the mode every system gives it.
  [ "$(stat -c %a /dev/shm 2>/dev/null)" = 1777 ] || chmod 1777 /dev/shm
  # A chroot whose root is no mount point cannot make its mounts private: there the session keeps
  # the shared /tmp, and runs of portal shots at the same moment may meet in /tmp/out.png.
  if ! unshare --mount --propagation private -- true 2>/dev/null; then
    exec setpriv --reuid="$user" --regid="$user" --init-groups -- "$0" --as-user "$@"
  fi
  # A checkout or a build under /tmp (a newcomer's clone often lives there) would vanish under the
  # private /tmp: its top folder is mounted back in from the shared /tmp, reached from a working
  # folder entered before the shared one is covered (names relative to it still lead there, so
  # mount must not turn them into absolute ones). Nothing else of the shared /tmp shows.
  kept=()
  for dir in "$build" "$(dirname "$here")"; do
    case "$dir" in
    /tmp/?*)
      top=${dir#/tmp/}
      top=/tmp/${top%%/*}
      [[ " ${kept[*]} " == *" $top "* ]] || kept+=("$top")
      ;;
    esac
  done
  exec unshare --mount --propagation private -- bash -c '
    cd /tmp
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    while [ "$1" != -- ]; do
      mkdir "$1" && mount --no-canonicalize --bind "${1#/tmp/}" "$1"
      shift
    done
    cd "$OLDPWD" 2>/dev/null || cd /
    exec setpriv --reuid="$2" --regid="$2" --init-groups -- "$3" --as-user "${@:4}"' \
    _ "${kept[@]}" -- "$user" "$0" "$@"
  ;;
esac

session_script=with-wayland session_polls=200 session_log_tail=20
# shellcheck source=private-session.sh
. "$here/private-session.sh"

export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/run"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

start_session_bus

mkdir -p "$XDG_CONFIG_HOME/sway"
cat >"$XDG_CONFIG_HOME/sway/config" <<EOF
output HEADLESS-1 mode 1920x1080 position 0 0 scale 1
default_border none
xwayland disable
exec sh -c 'printf "%s\n%s\n" "\$WAYLAND_DISPLAY" "\$SWAYSOCK" > $work/sway.ready.tmp && mv $work/sway.ready.tmp $work/sway.ready'
EOF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman XDG_CURRENT_DESKTOP=sway \
  sway --config "$XDG_CONFIG_HOME/sway/config" >"$work/sway.log" 2>&1 &
started+=($!)
if ! wait_for "sway" test -s "$work/sway.ready"; then
  cat "$work/sway.log" >&2
  exit 1
fi
# Absolute, so that programs which move XDG_RUNTIME_DIR (the tests do) still find the compositor.
WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$(sed -n 1p "$work/sway.ready")"
SWAYSOCK=$(sed -n 2p "$work/sway.ready")
export WAYLAND_DISPLAY SWAYSOCK
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland

# portal-wlr gives up without a PipeWire daemon, which its screen casts need.
pipewire >"$work/pipewire.log" 2>&1 &
started+=($!)
wait_for "pipewire" test -S "$XDG_RUNTIME_DIR/pipewire-0"
mkdir -p "$XDG_CONFIG_HOME/xdg-desktop-portal-wlr"
printf '[screencast]\nchooser_type=none\noutput_name=HEADLESS-1\n' >"$XDG_CONFIG_HOME/xdg-desktop-portal-wlr/config"
/usr/libexec/xdg-desktop-portal-wlr -c "$XDG_CONFIG_HOME/xdg-desktop-portal-wlr/config" >"$work/portal-wlr.log" 2>&1 &
started+=($!)
wait_for "xdg-desktop-portal-wlr" has_name org.freedesktop.impl.portal.desktop.wlr
GDK_BACKEND=wayland /usr/libexec/xdg-desktop-portal-gtk >"$work/portal-gtk.log" 2>&1 &
started+=($!)
wait_for "xdg-desktop-portal-gtk" has_name org.freedesktop.impl.portal.desktop.gtk
/usr/libexec/xdg-desktop-portal >"$work/portal.log" 2>&1 &
started+=($!)
wait_for "xdg-desktop-portal" has_name org.freedesktop.portal.Desktop

export QT_QPA_PLATFORM=wayland
# Qt's wayland-egl buffer integration loads Mesa's EGL driver and unloads it again, leaving an
# allocation that LeakSanitizer cannot name or suppress (its library is gone). The program draws
# through shared memory only: sanitized runs go without the integration.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=shm-only
fi
unset DISPLAY
status=0
"$@" || status=$?
exit $status
