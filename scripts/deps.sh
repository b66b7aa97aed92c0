#!/usr/bin/env bash
# Installs everything the build, the demo and the tests need on Debian 12 (as root, no prompt).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  libqt6sql6-sqlite qtkeychain-qt6-dev libicu-dev libgl-dev qt6-svg-dev libsodium-dev qt6-multimedia-dev libzxing-dev
  qml6-module-qtmultimedia
  # Qt Multimedia's camera and video playing; without these its player crashes.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good

  # Covers: H.264 video played back (libav decoder, bad's parser) and the sandbox's demo
  # video made at build time (gst-launch-1.0, ugly's x264 encoder).
  gstreamer1.0-plugins-bad gstreamer1.0-libav gstreamer1.0-plugins-ugly gstreamer1.0-tools
  # The file dialog that picks a cover.
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel

  # Update signatures: tests sign packages with the real tool and compare its verdict.
  minisign

  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtqml qml6-module-qtqml-models
  # The file dialogs that choose images to upload.
  qml6-module-qtquick-dialogs

  # Update packages: reading ZIP archives (and writing hostile ones in the tests).
  libzip-dev
  # The sandbox's participants export: a real spreadsheet (without it, put together with libzip).
  libxlsxwriter-dev

  # Linux packages: the .deb (cpack, dpkg-shlibdeps from dpkg-dev) checked with lintian and
  # desktop-file-validate, the portable ZIP (zip, unzip), its install.sh registering tivora:
  # links (xdg-mime, update-desktop-database), and gio starting the written launcher entry.
  dpkg-dev lintian desktop-file-utils xdg-utils zip unzip libglib2.0-bin

  # The venue screen's own position: Qt Positioning with its GeoClue plugin.
  qt6-positioning-dev libqt6positioning6-plugins

  # The self-update test types into the client's window on the virtual display.
  xdotool

  xvfb xauth x11-utils dbus dbus-x11 gnome-keyring libsecret-1-0 fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "deps: missing packages (${missing[*]}); run as root to install them" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
