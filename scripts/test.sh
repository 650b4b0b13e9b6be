#!/usr/bin/env bash
# Builds and runs the whole test suite (preset "default", or the one named).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
