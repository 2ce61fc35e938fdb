#!/usr/bin/env bash
# Configures and builds Brindlow into build/ (binaries in build/bin).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_type="${BRINDLOW_BUILD_TYPE:-RelWithDebInfo}"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
cmake --build "$root/build" --parallel "$(nproc)"
