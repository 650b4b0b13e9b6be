#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/
# with the built orvale program (default: build/bin/orvale, built by the
# "default" preset when missing):
#   description   the shipped machine's description file (data/machines/quarne.json)
#   settings_file the default settings record
#   devmode       the default record as a DEVMODE, and its public part alone
#   job           the job the driver writes for a small page of fills and strokes
#   json_pages    that page description
#   pdf_pages     the built-in sample document
# Beside them the corpora keep the hostile files of past faults (tests/hostile/fixtures).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
orvale=${ORVALE:-$root/build/bin/orvale}
if [ ! -x "$orvale" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target orvale OrvaleRender64
fi
corpus=$root/fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$corpus"/{description,settings_file,devmode,job,json_pages,pdf_pages}
cp data/samples/nameplate.pdf "$corpus/pdf_pages/nameplate.pdf"

"$orvale" description build data/machines/quarne.json -o "$corpus/description/quarne.plt" >/dev/null

"$orvale" settings new -o "$corpus/settings_file/default.dat"

cp "$corpus/settings_file/default.dat" "$corpus/devmode/record.bin"
# The 220-byte public part with dmDriverExtra (offset 70) set to 0.
head -c 220 "$corpus/settings_file/default.dat" > "$work/public.bin"
{ head -c 70 "$work/public.bin"; printf '\0\0'; tail -c +73 "$work/public.bin"; } > "$corpus/devmode/public.bin"

cat > "$corpus/json_pages/page.json" <<'JSON'
{"units": "mm", "pages": [{"items": [
  {"fill": [1, 1, 4, 2], "color": [0, 0, 0]},
  {"stroke": [[0.5, 0.5], [9, 0.5], [9, 4.5]], "color": [255, 0, 0], "closed": true, "dash": [1, 0.5]},
  {"stroke": [[2, 4], [8, 1]], "color": [0, 0, 255], "alternate": true, "clip": [0, 0, 6, 5]}]}]}
JSON

# Text in the default family and one of its own, over a fill.
cat > "$corpus/json_pages/text.json" <<'JSON'
{"units": "mm", "pages": [{"items": [
  {"fill": [0, 0, 10, 5], "color": [0, 0, 0]},
  {"text": "Ok\nÄ東", "at": [1, 3], "size": 2, "font": "WenQuanYi Micro Hei", "color": [255, 255, 255]},
  {"text": "AV", "at": [5, 3], "size": 1.5}]}]}
JSON

# A 10 x 5 mm piece at 150 dpi with the job combining raster and vectors.
"$orvale" settings new -o "$work/small.dat" --set dmPaperSize=0 --set dmPaperWidth=100 --set dmPaperLength=50 \
  --set dmPrintQuality=150 --set dmYResolution=150 --set JobType=2
"$orvale" print "$corpus/json_pages/page.json" --devmode "$work/small.dat" --document-name seed \
  --time 2024-01-02T03:04:05 --queue-dir "$work/queue" --quiet -o "$corpus/job/page.job" >/dev/null

ls -l "$corpus"/*/
