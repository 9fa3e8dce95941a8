#!/usr/bin/env bash
# Open-ended fuzzing: runs each harness for the given number of seconds (60 by default) with a
# fresh random seed, in a clang build with the address and undefined-behaviour sanitizers.
# What it finds goes into fuzz/corpus/, ready to commit, so that the test command's seeded
# runs check it from then on: inputs that reach new code are merged into the harness's seeds,
# and an input that fails is written there as crash-*, timeout-* or oom-* (fix the fault, then
# keep the input as a seed under a name that says what it shows).
#   bash scripts/fuzz.sh [seconds] [harness...]     harnesses: table number format extended
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
install_missing "${build_packages[@]}" clang libclang-rt-14-dev

seconds=${1:-60}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(table number format extended)

dir="$root/build-fuzz"
configure_fuzz "$dir"
cmake --build "$dir" -j"$(nproc)"

status=0
for name in "${harnesses[@]}"; do
    corpus="$root/fuzz/corpus/$name"
    scratch="$dir/fuzz-explore/$name"
    rm -rf "$scratch"
    mkdir -p "$scratch"
    echo "=== $name: $seconds s"
    environment=()
    [ "$name" = table ] && [ -d /dev/shm ] && environment=(env TMPDIR=/dev/shm)
    if ! "${environment[@]}" "$dir/fuzz/${name}_fuzzer" -max_total_time="$seconds" \
            -print_final_stats=1 -timeout=60 -rss_limit_mb=2048 -artifact_prefix="$corpus/" \
            "$scratch" "$corpus"; then
        echo "$name: an input failed; it is in $corpus/" >&2
        status=1
    fi
    before=$(ls "$corpus" | wc -l)
    "${environment[@]}" "$dir/fuzz/${name}_fuzzer" -merge=1 "$corpus" "$scratch" >/dev/null 2>&1
    echo "$name: $(( $(ls "$corpus" | wc -l) - before )) new seeds in $corpus"
done
exit $status
