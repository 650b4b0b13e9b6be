#!/usr/bin/env bash
# Configures and builds one preset (default: "default").
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
if [ "$preset" = i386 ]; then
  bash scripts/install-deps.sh i386
  # The skinned dialog's bitmaps are drawn by the host build's generator.
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target generate_artwork
else
  bash scripts/install-deps.sh
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
