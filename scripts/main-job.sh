#!/usr/bin/env bash
# The main job: installs what is missing, builds, and shows the default
# job settings record and the shipped printer description.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
bin=build/bin
out=build/sample
mkdir -p "$out"
echo "== Default job settings record" >&2
"$bin/orvale" settings show --default
echo "== Printer description of the shipped machine" >&2
"$bin/orvale" description build data/machines/quarne.json -o "$out/quarne.plot"
"$bin/orvale" description show "$out/quarne.plot"
