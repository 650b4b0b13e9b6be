#!/usr/bin/env bash
# Whole-command figures of `orvale print`, side by side with the yardsticks
# of docs/PERFORMANCE.md: Poppler's `pdftoppm` at the same resolution, 100
# pages against 1, a 48 x 48 inch piece with its photo against the same
# piece without it, and the peak of a JSON page whose image covers that
# piece. Each pair runs in turn (A B A B ...) RUNS times; the medians of
# the wall seconds, of the processor seconds (user and system) and of the
# peak resident size (GNU time) are printed, with the ratio of the medians.
# On a shared machine the processor seconds move far less than the wall
# seconds, which include the time the command waited for a processor.
#
#   bench/compare.sh [BUILD_DIR [RUNS]]     (defaults: build, 5)
#
# Needs GNU time and poppler-utils: bash scripts/install-deps.sh bench
set -euo pipefail

build=${1:-build}
runs=${2:-5}
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/bench_documents" "$work" >/dev/null

# One run of a command: "wall_seconds peak_KiB cpu_seconds" on standard output.
measure() {
    /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    awk '{ print $1, $2, $3 + $4 }' "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# pair NAME "COMMAND A" "COMMAND B": medians of A and B and their ratio.
pair() {
    local name=$1 a=$2 b=$3 i
    : >"$work/a" && : >"$work/b"
    for ((i = 0; i < runs; i++)); do
        measure $a >>"$work/a"
        measure $b >>"$work/b"
    done
    local ta tb ma mb ca cb
    ta=$(cut -d' ' -f1 "$work/a" | median); tb=$(cut -d' ' -f1 "$work/b" | median)
    ma=$(cut -d' ' -f2 "$work/a" | median); mb=$(cut -d' ' -f2 "$work/b" | median)
    ca=$(cut -d' ' -f3 "$work/a" | median); cb=$(cut -d' ' -f3 "$work/b" | median)
    awk -v n="$name" -v ta="$ta" -v tb="$tb" -v ma="$ma" -v mb="$mb" -v ca="$ca" -v cb="$cb" 'BEGIN {
        printf "%-34s %8.2f s %8.2f s  %5.2f   %8.2f s %8.2f s  %5.2f   %7.0f MiB %7.0f MiB  %5.2f\n", n, ta, tb, ta / tb,
            ca, cb, (cb > 0 ? ca / cb : 0), ma / 1024, mb / 1024, ma / mb }'
}

print() {
    local dpi=$1 doc=$2
    shift 2
    echo "$bin/orvale print $work/$doc --quiet --time 2026-01-01T00:00:00 -o $work/out.prn --set SendToManager=0 \
--set dmPrintQuality=$dpi --set dmYResolution=$dpi $*"
}

piece() {
    print 1200 "$1" --description "$work/large.json" --set dmOrientation=1 --set dmPaperSize=256 \
        --set dmPaperWidth=12192 --set dmPaperLength=12192
}

printf "%-34s %10s %10s  %5s   %10s %10s  %5s   %11s %11s  %5s\n" "A against B" "A wall" "B wall" "A/B" \
    "A cpu" "B cpu" "A/B" "A peak" "B peak" "A/B"
for dpi in 600 1200; do
    for doc in text36 image hairlines light; do
        pair "$doc.pdf at $dpi / pdftoppm -r $dpi" "$(print $dpi $doc.pdf)" "pdftoppm -r $dpi $work/$doc.pdf"
    done
done
pair "100 pages / 1 page at 600" "$(print 600 pages100.pdf)" "$(print 600 pages1.pdf)"
pair "48 x 48 in photo / without at 1200" "$(piece piece48photo.pdf)" "$(piece piece48.pdf)"
pair "48 x 48 in JSON photo / PDF photo" "$(piece json48.json)" "$(piece piece48photo.pdf)"
# ImageMagick's dithering: the time it adds to the same command without it
# (the driver's own rates come from build/bin/dither_bench).
if command -v convert >/dev/null; then
    im="convert $work/photo.png -limit thread 1"
    pair "ImageMagick FS / +dither" "$im -dither FloydSteinberg -monochrome $work/d.pbm" "$im +dither -monochrome $work/d.pbm"
    pair "ImageMagick ordered / threshold" "$im -ordered-dither o8x8 $work/d.pbm" "$im -threshold 50% $work/d.pbm"
fi
