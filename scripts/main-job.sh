#!/usr/bin/env bash
# The main job: installs what is missing, builds, prints the built-in sample
# document (a name plate) through the rendering driver and writes the
# preview of the job it produced.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
bin=build/bin
out=build/sample
mkdir -p "$out"
echo "== Printing the sample document" >&2
"$bin/orvale" print -o "$out/nameplate.prn" --queue-dir "$out/queue"
echo "== Its preview" >&2
"$bin/orvale" job preview "$out/nameplate.prn" -o "$out/nameplate.png" --travel
echo "== Its figures" >&2
"$bin/orvale" job info "$out/nameplate.prn"
