#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the program and the tests need.
# Only missing packages are installed; a machine that has them all is left alone.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang-format lld
  # Clang and its sanitizer runtimes compile the sanitizer trees of CI
  clang libclang-rt-dev
  # Qt 6 and its modules
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libqt6sql6-sqlite libqt6sql6-mysql
  qt6-serialport-dev qt6-connectivity-dev qt6-multimedia-dev
  qt6-speech-dev qt6-speech-flite-plugin qt6-declarative-dev
  qt6-charts-dev qt6-svg-dev qt6-image-formats-plugins qt6-webengine-dev
  # the help window shows the PDF documents itself (QtPdf, QtPdfWidgets)
  qt6-pdf-dev
  # German texts of Qt's own dialogs and standard buttons
  qt6-translations-l10n
  libqscintilla2-qt6-dev
  # libraries
  libpugixml-dev libzip-dev libqrencode-dev libusb-1.0-0-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev mariadb-server mariadb-client
  # property tests over generated cases (RapidCheck with its GoogleTest glue)
  librapidcheck-dev
  # load beside the tests for the repeat runs (scripts/wiederhole-tests-unter-last.sh)
  stress-ng
  # window places are read from the X server (libxcb); window tests under a real X server and
  # window manager
  xvfb xauth openbox libxcb1-dev
  # the window tests move the pointer, click and type through the X server itself
  xdotool
  # two monitors: Xorg with the dummy driver, one wide screen split by xrandr --setmonitor
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # the Bluetooth pairing agent's tests call it through a private D-Bus as BlueZ does
  dbus-daemon python3-dbusmock
  # fonts that stand in for the Windows fonts of race screens and reports
  fonts-liberation2 fonts-dejavu-core
  # sound files (GStreamer back end of QtMultimedia) and speech through speech-dispatcher;
  # PulseAudio gives the sound tests a null sink instead of a sound card (parec records it)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  qt6-speech-speechd-plugin speech-dispatcher-espeak-ng pulseaudio pulseaudio-utils
)

# --- USB boxes: udev rule --------------------------------------------------------------------
# Gives the user access to the boxes (vendor 04d8, product 0f01) without root: installs
# data/udev/60-lapwerk-boxen.rules into the udev rules folder when it is missing there and
# reloads udev. Machines without udev (containers, CI) skip this; it never fails the install.
udev_quelle="$(cd "$(dirname "$0")/.." && pwd)/data/udev/60-lapwerk-boxen.rules"
udev_ordner="${LW_UDEV_RULES_DIR:-/etc/udev/rules.d}"
if [ -d "$udev_ordner" ] && [ -f "$udev_quelle" ] && [ ! -e "$udev_ordner/60-lapwerk-boxen.rules" ]; then
  udev_sudo=""
  if [ "$(id -u)" -ne 0 ] && [ ! -w "$udev_ordner" ]; then udev_sudo="sudo"; fi
  if { [ -z "$udev_sudo" ] || command -v sudo >/dev/null 2>&1; } &&
     $udev_sudo install -m 0644 "$udev_quelle" "$udev_ordner/60-lapwerk-boxen.rules"; then
    echo "install-deps: udev rule for the USB boxes installed in $udev_ordner"
    if command -v udevadm >/dev/null 2>&1; then
      $udev_sudo udevadm control --reload-rules 2>/dev/null || true
      $udev_sudo udevadm trigger --subsystem-match=usb --attr-match=idVendor=04d8 2>/dev/null || true
    fi
  else
    echo "install-deps: udev rule for the USB boxes not installed (no permission)" >&2
  fi
fi
# --- end of the USB boxes block ---------------------------------------------------------------

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# The MariaDB server package must not start a system service during install on CI;
# the tests start their own server on loopback.
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
