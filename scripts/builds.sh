# The builds the scripts make, each configured here and nowhere else. Sourced by the scripts
# that build; each function configures a build folder (made as needed) and leaves the building
# to its caller. The source is the checkout these scripts belong to, or the folder that
# quillet_source names (release.sh builds from its source archive).
#
#   configure_linux DIR [OPTION...]      the Linux program and its tests; options are CMake's
#   configure_sanitize DIR               the same with the address and undefined-behaviour
#                                        sanitizers, for the tests
#   configure_fuzz DIR                   the fuzzing harnesses (clang), with both sanitizers
#   configure_windows DIR [OPTION...]    the Windows program, cross-built with mingw-w64
#   configure_arm64 DIR [OPTION...]      the Linux program for arm64, cross-built
#   configure_long_double_64 DIR         the core and its tests with a 64-bit long double, as
#                                        MSVC and Windows on ARM have it
#   configure_arm64_core DIR             the core and its tests for arm64, cross-built without
#                                        the multiarch packages, to run under qemu-user

quillet_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

configure_linux() {
    local dir=$1
    shift
    cmake -S "${quillet_source:-$quillet_root}" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
        >/dev/null
}

configure_sanitize() {
    configure_linux "$1" -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON -DQUILLET_BENCH=OFF
}

configure_fuzz() {
    CC=clang CXX=clang++ configure_linux "$1" -DQUILLET_FUZZ=ON -DQUILLET_SANITIZE=ON \
        -DQUILLET_BUILD_UI=OFF -DQUILLET_BUILD_TESTS=OFF
}

# A build for another system, with the toolchain file of cmake/ that describes it.
configure_cross() {
    local toolchain=$1
    local dir=$2
    shift 2
    local source=${quillet_source:-$quillet_root}
    cmake -S "$source" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/$toolchain" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

configure_windows() {
    configure_cross mingw-w64.cmake "$@"
}

configure_arm64() {
    configure_cross aarch64-linux-gnu.cmake "$@"
}

configure_long_double_64() {
    configure_linux "$1" -DQUILLET_BUILD_UI=OFF -DQUILLET_GTEST_FROM_SOURCE=ON \
        -DCMAKE_CXX_FLAGS=-mlong-double-64
}

# Linked statically: under qemu-user, the child of every fork of a program linked against the
# cross compiler's shared libraries never ends (the tests that check an exit code fork), and a
# static one needs no arm64 loader either.
configure_arm64_core() {
    configure_arm64 "$1" -DQUILLET_BUILD_UI=OFF -DQUILLET_QEMU_ROOT=/usr/aarch64-linux-gnu \
        -DCMAKE_EXE_LINKER_FLAGS=-static
}
