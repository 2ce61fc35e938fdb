#!/usr/bin/env bash
# Installs exactly the Debian packages Brindlow needs to build, test and run that are not yet present.
# Safe to run any number of times.
#
#   scripts/install-deps.sh [--bench]
#
# --bench also installs what only the benchmarks' reference runs need (bench/encoder_onnx.py): Debian's
# PyTorch and ONNX to export the benchmark encoder, and ONNX Runtime for Node.js from npm, at the version
# bench/onnx/package-lock.json pins, into build/bench-npm. Building and testing never need them.
set -euo pipefail

bench=0
for argument in "$@"; do
  case "$argument" in
    --bench) bench=1 ;;
    *) echo "usage: scripts/install-deps.sh [--bench]" >&2; exit 2 ;;
  esac
done

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # Qt 5 and the components the app uses
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtwebengine5-dev libqt5charts5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins
  # the media framework's decoders, without which the video and audio previews play nothing
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # terminal emulator widget, syntax highlighting
  libqtermwidget5-1-dev libutf8proc-dev libkf5syntaxhighlighting-dev
  # the font configuration, read ahead of Qt as the app starts
  libfontconfig-dev
  # the X11 event layouts, to notice a window destroyed from outside
  libxcb1-dev
  # storage, parsing, maths, JSON
  libsqlite3-dev libyaml-dev libeigen3-dev nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a Japanese font: without one, Japanese is drawn as narrow placeholder boxes and the tests that check
  # Japanese screens fit measure nothing real
  fonts-droid-fallback
  # a private message bus for the desktop-portal tests
  dbus-daemon
  # notifications from hooks; a virtual display for screenshots and headless runs
  libnotify-bin xvfb xauth
  # the interpreter of the skill-usage hook script
  python3
)
if [ "$bench" -eq 1 ]; then
  packages+=(
    # the benchmarks' reference encoder: exported to ONNX through PyTorch, checked with ONNX
    python3-torch python3-onnx python3-numpy
  )
fi

missing=()
# npm fetches the preview's web assets below; a Node.js that brings its own npm needs no Debian one.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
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
fi

# The Markdown preview's scripts and style sheets, from npm at the versions the lock file pins, into the
# resources folder beside the program (build/share/brindlow, or BRINDLOW_RESOURCES_DIR when set).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
resources="${BRINDLOW_RESOURCES_DIR:-$root/build/share/brindlow}"
assets=(
  "marked/marked.min.js:marked.min.js"
  "@highlightjs/cdn-assets/highlight.min.js:highlight.min.js"
  "@highlightjs/cdn-assets/styles/github.min.css:github.min.css"
  "@highlightjs/cdn-assets/styles/github-dark.min.css:github-dark.min.css"
)
staging="$root/build/web-assets"
if ! cmp -s "$root/scripts/web-assets/package-lock.json" "$staging/package-lock.json" \
   || [ ! -d "$staging/node_modules" ]; then
  mkdir -p "$staging"
  cp "$root/scripts/web-assets/package.json" "$root/scripts/web-assets/package-lock.json" "$staging/"
  (cd "$staging" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
mkdir -p "$resources"
for asset in "${assets[@]}"; do
  cp "$staging/node_modules/${asset%%:*}" "$resources/${asset##*:}"
done

# The benchmarks' ONNX Runtime, CPU only: its install step would otherwise fetch GPU libraries.
if [ "$bench" -eq 1 ]; then
  bench_npm="$root/build/bench-npm"
  if ! cmp -s "$root/bench/onnx/package-lock.json" "$bench_npm/package-lock.json" \
     || [ ! -d "$bench_npm/node_modules" ]; then
    mkdir -p "$bench_npm"
    cp "$root/bench/onnx/package.json" "$root/bench/onnx/package-lock.json" "$bench_npm/"
    (cd "$bench_npm" && ONNXRUNTIME_NODE_INSTALL_CUDA=skip npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
