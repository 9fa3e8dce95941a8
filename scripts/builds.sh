# The builds the scripts make. Their flags are the configure presets of CMakePresets.json, which
# IDEs read too; each function here configures a build folder (made as needed) through one
# preset, with any further options of CMake's, and leaves the building to its caller. Sourced
# by the scripts that build. The source is the checkout these scripts belong to, or the folder
# that quillet_source names (release.sh builds from its source archive).
#
#   configure_linux DIR [OPTION...]           the Linux program and its tests
#   configure_sanitize DIR [OPTION...]        the same with the address and undefined-behaviour
#                                             sanitizers, for the tests
#   configure_fuzz DIR [OPTION...]            the fuzzing harnesses (clang), with both sanitizers
#   configure_windows DIR [OPTION...]         the Windows program, cross-built with mingw-w64
#   configure_arm64 DIR [OPTION...]           the Linux program for arm64, cross-built
#   configure_long_double_64 DIR [OPTION...]  the core and its tests with a 64-bit long double,
#                                             as MSVC and Windows on ARM have it
#   configure_arm64_core DIR [OPTION...]      the core and its tests for arm64, cross-built
#                                             without the multiarch packages, to run under
#                                             qemu-user

quillet_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# configure_preset PRESET DIR [OPTION...]: the folder DIR stands in for the preset's own.
configure_preset() {
    local preset=$1
    local dir=$2
    shift 2
    cmake -S "${quillet_source:-$quillet_root}" -B "$dir" --preset "$preset" "$@" >/dev/null
}

configure_linux() { configure_preset linux "$@"; }
configure_sanitize() { configure_preset sanitize "$@"; }
configure_fuzz() { configure_preset fuzz "$@"; }
configure_windows() { configure_preset windows "$@"; }
configure_arm64() { configure_preset arm64 "$@"; }
configure_long_double_64() { configure_preset long-double-64 "$@"; }
configure_arm64_core() { configure_preset arm64-core "$@"; }
