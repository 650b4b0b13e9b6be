#!/usr/bin/env bash
# Builds and runs the whole test suite (preset "default", or the one named;
# "i386" is the 32-bit build of the user interface libraries and their tests).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
