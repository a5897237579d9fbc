#!/usr/bin/env bash
# Runs every benchmark program of BUILD_DIR/bench on a generated directory of hospitals and
# prints each figure beside its baseline measured in the same run.
#
#   scripts/bench.sh BUILD_DIR [--benchmark_filter=REGEX ...]
#
# VANTEL_BENCH_COUNT sets the directory's size (default 100000). The directory is generated
# once into BUILD_DIR/bench-data and kept until the generator changes. VANTEL_BENCH_CORES names
# the cores of the two-core start figure, as taskset takes them (default 0,1).
set -euo pipefail

build=${1:?usage: scripts/bench.sh BUILD_DIR [benchmark options]}
shift
count=${VANTEL_BENCH_COUNT:-100000}
programs="$build/bench"
data="$build/bench-data"
directory="$data/directory-$count.xml"

if [ ! -x "$programs/make_directory" ]; then
    echo "No benchmarks in $programs: build the 'benchmarks' target first (make bench)." >&2
    exit 1
fi
# Work directories of an interrupted run are of no use.
rm -rf "$data/work"
mkdir -p "$data/work"
if [ ! -s "$directory" ] || [ "$programs/make_directory" -nt "$directory" ]; then
    "$programs/make_directory" --count "$count" --out "$directory.tmp"
    mv "$directory.tmp" "$directory"
fi

summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
export QT_QPA_PLATFORM=offscreen
failed=()
# Qt wants a private runtime directory and warns without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$data/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
fi
# In the order of a first start: import, read-back, proximity pass, list; the search; then any
# others, and the app's own starts last.
ordered=()
for name in import readback proximity list search; do
    [ -f "$programs/bench_$name" ] && ordered+=("$programs/bench_$name")
done
for program in "$programs"/bench_*; do
    [ "$program" == "$programs/bench_start" ] && continue
    [[ " ${ordered[*]} " == *" $program "* ]] || ordered+=("$program")
done
[ -f "$programs/bench_start" ] && ordered+=("$programs/bench_start")
for program in "${ordered[@]}"; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    echo
    echo "== $(basename "$program")"
    # Repetitions of our side and the baseline alternate at random, so that the drift of a busy
    # machine falls on both sides alike.
    "$program" --directory="$directory" --work-dir="$data/work" --summary="$summary" \
        --benchmark_enable_random_interleaving=true "$@" \
        || failed+=("$(basename "$program")")
done

echo
echo "Vantel benchmarks: $count hospitals, $(nproc) cores (indicative figures, real time)"
awk -F'\t' '
    BEGIN { printf "%-44s %12s %12s %8s\n", "figure", "ours", "baseline", "ratio" }
    { printf "%-44s %12s %12s %8s\n", $1, $2, $3, $4 }' "$summary"

if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
