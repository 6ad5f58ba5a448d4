#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Quillora needs.
# Only missing packages are installed; works as root or through sudo. Extra package names may be
# given as arguments (the Wayland session script adds its own).
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  libheif-dev libdeflate-dev libwebp-dev zlib1g-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-xfixes0-dev libxcb-shm0-dev
  libxcb-composite0-dev libxcb-xinput-dev libcanberra-dev qt6-svg-dev libwayland-dev libpipewire-0.3-dev
  # Qt's Gui package looks for XKB and says so when it is missing
  libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # run time
  fonts-quicksand fonts-dejavu-core sound-theme-freedesktop
  # Qt's own texts (file dialogs, text field menus, standard buttons) in the interface language
  qt6-translations-l10n
  # the Chinese texts, and the language menu's own name for Chinese in every language
  fonts-wqy-microhei
  # Chinese with real weights: bold Chinese labels are drawn bold, not only their Latin runs
  fonts-noto-cjk
  # tests
  xvfb xauth xdotool xclip openbox trayer webp dbus-x11 desktop-file-utils appstream libjpeg-turbo-progs picom x11-utils
  x11-xkb-utils x11-xserver-utils
  xterm less man-db
  # the rich copy is opened in a real word processor, headless, and its saved document unpacked
  libreoffice-writer-nogui unzip
  # Wayland tests (scripts/with-wayland.sh), installed here so that tests running at once never
  # race for the package manager
  sway xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk qt6-wayland wl-clipboard grim pipewire
  dbus-daemon dbus-bin
  # the real program in a headless GNOME Shell and a virtual KDE Plasma session
  # (scripts/gnome-run.sh, scripts/kde-run.sh)
  gnome-shell xdg-desktop-portal-gnome wireplumber kwin-wayland xdg-desktop-portal-kde qtwayland5
  # the KDE run reads the first-run guide as a screen reader does, over the accessibility bus
  at-spi2-core python3-gi gir1.2-atspi-2.0
)

PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another installation running (unattended upgrades, a second checkout's setup) holds the package
# manager's locks: wait for them, up to ten minutes, instead of failing at once. apt-get waits for
# dpkg's lock itself; the package lists' lock it does not wait for, so the update is tried again.
lock=(-o DPkg::Lock::Timeout=600)
for attempt in $(seq 120); do
  if output=$("${SUDO[@]}" apt-get "${lock[@]}" update -qq 2>&1); then
    break
  fi
  if [ "$attempt" -eq 120 ] || ! grep -q "Could not get lock" <<<"$output"; then
    printf '%s\n' "$output" >&2
    exit 1
  fi
  sleep 5
done
"${SUDO[@]}" apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
