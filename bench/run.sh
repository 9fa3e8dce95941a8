#!/usr/bin/env bash
# Builds an optimised tree, runs the benchmarks properly and the start-up comparison, and
# writes the figures with the machine they ran on to bench/RESULTS.md.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
install_missing "${build_packages[@]}" libbenchmark-dev xvfb python3

build="$root/build-bench"
configure_linux "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLET_BENCH=ON -DQUILLET_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target quillet quillet_bench bare_window

results="$root/bench/RESULTS.md"
# The Windows figures (bench/run-windows.sh) are kept as they are.
windows_marker="## Start-up under Wine against a bare Win32 window"
windows_section=$(sed -n "/^$windows_marker/,\$p" "$results" 2>/dev/null || true)
benchmarks=$("$build/bench/quillet_bench" -platform offscreen --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.5 2>/dev/null |
    grep -E '^(BM_|Benchmark|---)' | grep -vE '_(mean|stddev|cv) ')
startup=$(python3 "$root/bench/startup.py" "$build/quillet" "$build/bench/bare_window" --runs 9)

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
# The machine's own Qt: where release.sh added arm64, dpkg also holds the arm64 one.
qt=$(dpkg-query -W -f='${Version}' "libqt6core6:$(dpkg --print-architecture)" 2>/dev/null ||
     echo '?')
{
    echo "# Benchmark results"
    echo
    echo "Regenerate with \`bash bench/run.sh\` (about two minutes). Run it on a quiet machine."
    echo
    echo "- Date: $(date -u +%Y-%m-%d)"
    echo "- Machine: ${cpu:-unknown CPU}, $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo) memory"
    echo "- System: $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r)"
    echo "- Compiler: $(c++ --version | head -1); Qt $qt"
    echo "- Table: 100 records, on $(df -T "${TMPDIR:-/tmp}" | awk 'NR==2 {print $2}') in ${TMPDIR:-/tmp}"
    echo
    echo "## Hot paths (median of 5 repetitions)"
    echo
    echo '```'
    echo "$benchmarks"
    echo '```'
    echo
    echo "## Start-up under Xvfb against a bare Qt window of the same size"
    echo
    echo "$startup"
    echo
    echo "## Reading the figures"
    echo
    echo "Targets: a keystroke's work under 100 us; filling the list of 100 records under 10 ms;"
    echo "a save of 100 records (synced) within 2x of writing, syncing and renaming the same bytes"
    echo "with plain system calls; start-up time and peak memory within 1.2x of the bare window."
    echo
    echo "The empty bare window never draws text, so it never initialises fontconfig nor loads"
    echo "a font; under callgrind that is about half of the converter's start-up instructions"
    echo "(FcInit alone about a quarter). Any program that shows text pays it, which is why the"
    echo "window with one line of text is given too. What the converter adds beyond that is"
    echo "the figure its own code answers for."
    echo
    echo "A save against an earlier revision, with the same benchmark loop: \`bash bench/compare-save.sh REVISION\`"
    echo "([save-comparison.md](save-comparison.md))."
    if [ -n "$windows_section" ]; then
        echo
        echo "$windows_section"
    fi
} > "$results"
cat "$results"
