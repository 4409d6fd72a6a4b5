#!/usr/bin/env bash
# Installs the Debian packages nestrel builds and tests with; installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3 clang clang-format libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev libboost-dev libxml2-dev unicode-data adwaita-icon-theme
  emscripten chromium xvfb
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev nlohmann-json3-dev libx11-dev openbox xdotool x11-utils trayer
  libdeflate-dev libspng-dev libpng-dev libisal-dev libxcb1-dev libxcb-randr0-dev libxcb-shm0-dev
  x11-xserver-utils xclip xterm hsetroot
  qt6-svg-dev dpkg-dev desktop-file-utils lintian shared-mime-info xdg-utils
  libfile-mimeinfo-perl libxcb-xinput-dev python3-xlib
  qt6-wayland sway swaybg pipewire xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk
  grim wl-clipboard wtype dbus-daemon fuse3 python3-dbus python3-gi
  tesseract-ocr tesseract-ocr-eng libtesseract-dev python3-tk
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node.js and npm come with the machine (their own package, which conflicts with Debian's npm).
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "missing $tool: install Node.js 20 and npm" >&2; exit 1; }
done
