#!/usr/bin/env bash
# A save of a 100-record table, this tree against another revision: both benchmark programs
# built optimised, then run by turns on the same machine and the same file system, so that
# the figures can be set side by side. Writes bench/save-comparison.md.
#
#   bash bench/compare-save.sh REVISION
#
# Each tree is built with its own scripts, so an older revision builds as it did then; both
# run this tree's bench/quillet_bench.cpp, so that both measure the same loop (a save in which
# the factor on show has changed, so that each one writes).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
revision=${1:?"usage: bash bench/compare-save.sh REVISION"}
source "$root/scripts/packages.sh"
install_missing "${build_packages[@]}" libbenchmark-dev

work=$(mktemp -d)
cleanup() {
    git -C "$root" worktree remove --force "$work/other" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
git -C "$root" worktree add -q --detach "$work/other" "$revision"
cp "$root/bench/quillet_bench.cpp" "$work/other/bench/quillet_bench.cpp"
other_commit=$(git -C "$work/other" rev-parse --short HEAD)
this_commit=$(git -C "$root" rev-parse --short HEAD)

build_bench() {
    local tree=$1 out=$2
    # A subshell: each tree's builds.sh finds its own source from where it lies.
    (
        source "$tree/scripts/builds.sh"
        configure_linux "$out" -DCMAKE_BUILD_TYPE=Release -DQUILLET_BENCH=ON \
            -DQUILLET_BUILD_TESTS=OFF
        cmake --build "$out" -j"$(nproc)" --target quillet_bench >/dev/null
    )
}
build_bench "$work/other" "$work/build-other"
build_bench "$root" "$root/build-bench"

run() {
    "$1/bench/quillet_bench" -platform offscreen \
        --benchmark_filter='BM_(save_currency_table|plain_write_sync_rename)' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.5 2>/dev/null | grep -E '_median ' |
        awk '{print $1, $2, $3}'
}
# By turns, three rounds each, so that what the machine does meanwhile falls on both.
: >"$work/other.txt"
: >"$work/this.txt"
for _ in 1 2 3; do
    run "$work/build-other" >>"$work/other.txt"
    run "$root/build-bench" >>"$work/this.txt"
done

# The median of the three rounds' medians, in microseconds.
figure() {
    awk -v name="$2" '$1 == name {
        v = $2; if ($3 == "ms") v *= 1000; else if ($3 == "ns") v /= 1000; print v
    }' "$1" | sort -g | sed -n 2p
}
{
    echo "# A save of 100 records: $this_commit against $other_commit"
    echo
    echo "Regenerate with \`bash bench/compare-save.sh $other_commit\`. Run it on a quiet machine."
    echo
    echo "- Date: $(date -u +%Y-%m-%d)"
    echo "- Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores"
    echo "- Table: 100 records, on $(df -T "${TMPDIR:-/tmp}" | awk 'NR==2 {print $2}') in ${TMPDIR:-/tmp}"
    echo "- Each figure: the middle of three rounds, each the median of 5 repetitions, the two"
    echo "  programs run by turns"
    echo
    echo "| Wall time, us | $other_commit | $this_commit |"
    echo "|---|---|---|"
    for name in BM_save_currency_table/sync:0_median BM_save_currency_table/sync:1_median \
        BM_plain_write_sync_rename/sync:0_median BM_plain_write_sync_rename/sync:1_median; do
        echo "| ${name%_median} | $(figure "$work/other.txt" "$name") | $(figure "$work/this.txt" "$name") |"
    done
    echo
    echo "The target: a synced save of 100 records within 2x of writing, syncing and renaming the same"
    echo "bytes with plain system calls. What a save does beyond those calls: it reads the table under"
    echo "a lock, aligns it with the reading the window showed, writes a copy beside it that carries"
    echo "the table's owner, permissions and attributes, reads the table again to make sure nobody"
    echo "wrote it meanwhile, and syncs the folder after the rename."
} >"$root/bench/save-comparison.md"
cat "$root/bench/save-comparison.md"
