#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the program and the tests need.
# Only missing packages are installed; a machine that has them all is left alone.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang-format
  # Qt 6 and its modules
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libqt6sql6-sqlite libqt6sql6-mysql
  qt6-serialport-dev qt6-connectivity-dev qt6-multimedia-dev
  qt6-speech-dev qt6-speech-flite-plugin qt6-declarative-dev
  qt6-charts-dev qt6-svg-dev qt6-image-formats-plugins
  libqscintilla2-qt6-dev
  # libraries
  libpugixml-dev libzip-dev libqrencode-dev libusb-1.0-0-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev mariadb-server mariadb-client
  # fonts that stand in for the Windows fonts of race screens and reports
  fonts-liberation2 fonts-dejavu-core
)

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
