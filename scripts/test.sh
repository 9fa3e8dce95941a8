#!/usr/bin/env bash
# Installs what is missing, builds a normal and an address+undefined sanitizer build, and
# runs every test of both: core, windows (offscreen) and end to end (Xvfb). Then builds the
# core and its tests with a 64-bit long double and for arm64 (run under qemu-user), cross-builds
# the Windows program and runs its tests under Wine (scripts/windows-tests.sh), and each
# fuzzing harness in a clang sanitizer build, over its seeds and a fixed number of inputs from
# a fixed random seed, so that the result depends on the code alone (scripts/fuzz.sh explores).
# The Debian source package is built once, from the source archive (scripts/debian-package.sh).
# Before all that it checks the C++ sources' format (scripts/format.sh), stopping at once on
# unformatted code; clang-tidy checks the core with the normal build's compile database
# (scripts/tidy.sh); every build makes the compiler's warnings errors in our own code.
#
# With --quick it builds the normal build alone and runs its core and Qt suites: the inner
# loop, with nothing else of the above.
#   bash scripts/test.sh [--quick]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quick=false
case "${1:-}" in
    --quick) quick=true ;;
    "") ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
source "$root/scripts/packages.sh"
source "$root/scripts/builds.sh"
# Here a warning in our own code fails the build; the builds that make and start the program
# (run.sh, release.sh) leave warnings as warnings, so that a newer compiler's does not stop them.
werror=(-DQUILLET_WERROR=ON)
normal_options=(-DQUILLET_BENCH=ON "${werror[@]}")

if $quick; then
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    echo "=== normal build in $root/build, its core and Qt suites"
    configure_linux "$root/build" "${normal_options[@]}"
    cmake --build "$root/build" -j"$(nproc)"
    exec ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)" -L '^(core|ui)$'
fi

echo "=== format of the C++ sources"
bash "$root/scripts/format.sh" --check

install_missing "${build_packages[@]}" "${test_packages[@]}" "${core_variant_packages[@]}"

jobs=$(nproc)
# strict_string_checks stays off: libxkbcommon-x11 strndup()s counted, unterminated names at
# every X11 start, which that check reports although nothing is read out of bounds.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:exitcode=23"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
for variant in normal sanitize; do
    dir="$root/build"
    [ "$variant" = sanitize ] && dir="$root/build-asan"
    echo "=== $variant build in $dir"
    if [ "$variant" = sanitize ]; then
        configure_sanitize "$dir" "${werror[@]}"
    else
        configure_linux "$dir" "${normal_options[@]}"
    fi
    cmake --build "$dir" -j"$jobs"
    if [ "$variant" = normal ]; then
        echo "=== clang-tidy on the core"
        if ! bash "$root/scripts/tidy.sh" "$dir"; then
            status=1
        fi
    fi
    echo "=== $variant tests"
    if ! ctest --test-dir "$dir" --output-on-failure -j"$jobs"; then
        status=1
    fi
done

# The core and its tests where long double is another format than on this machine: 64 bits
# (as MSVC and Windows on ARM have it), and arm64's 128 bits under qemu-user. The converter's
# arithmetic must give the x87 unit's bits there too, which its table of cases checks.
for variant in long-double-64 arm64-core; do
    dir="$root/build-$variant"
    echo "=== core with $variant in $dir"
    if [ "$variant" = arm64-core ]; then
        configure_arm64_core "$dir" "${werror[@]}"
    else
        configure_long_double_64 "$dir" "${werror[@]}"
    fi
    cmake --build "$dir" -j"$jobs" --target quillet_core_tests
    if ! ctest --test-dir "$dir" --output-on-failure -L core -j"$jobs"; then
        status=1
    fi
done

# The Debian source package, built from the source archive as a distribution builds it, with
# its tests, and checked by lintian --pedantic (scripts/debian-package.sh).
if ! bash "$root/scripts/debian-package.sh"; then
    status=1
fi

if ! bash "$root/scripts/windows-tests.sh" "${werror[@]}"; then
    status=1
fi

echo "=== fuzzing (clang, address+undefined sanitizers)"
fuzz_dir="$root/build-fuzz"
configure_fuzz "$fuzz_dir" "${werror[@]}"
cmake --build "$fuzz_dir" -j"$jobs"
if ! ctest --test-dir "$fuzz_dir" --output-on-failure; then
    status=1
fi
exit $status
