#!/usr/bin/env bash
# Installs exactly the Debian packages Brindlow needs to build, test and run that are not yet present.
# Safe to run any number of times.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # Qt 5 and the components the app uses
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtwebengine5-dev libqt5charts5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins
  # terminal emulator widget, syntax highlighting
  libqtermwidget5-1-dev libutf8proc-dev libkf5syntaxhighlighting-dev
  # the X11 event layouts, to notice a window destroyed from outside
  libxcb1-dev
  # storage, parsing, maths, JSON
  libsqlite3-dev libyaml-dev libeigen3-dev nlohmann-json3-dev
  # the sentence encoder's matrix products, with kernels chosen for the machine at run time
  libopenblas-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a private message bus for the desktop-portal tests
  dbus-daemon
  # notifications from hooks; a virtual display for screenshots and headless runs
  libnotify-bin xvfb xauth
  # the interpreter of the skill-usage hook script
  python3
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  apt_get=(sudo apt-get)
else
  echo "Brindlow needs these Debian packages and installing them needs root. Run as root, or:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -q
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
