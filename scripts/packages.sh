# Debian packages the build and the tests need, and a function that installs the missing ones.
# Sourced by the scripts that build (scripts/, bench/run.sh).

build_packages=(cmake make g++ pkg-config python3 qt6-base-dev libgl-dev libgtest-dev
                fonts-liberation fonts-dejavu-core)
# The end-to-end tests read the program's windows through the accessibility bus: a D-Bus daemon,
# the launcher of that bus (at-spi2-core) and the D-Bus library the tests call.
test_packages=(xvfb xauth xdotool x11-utils xclip imagemagick python3 dbus-daemon at-spi2-core
               libdbus-1-3 clang libclang-rt-14-dev libbenchmark-dev desktop-file-utils appstream
               dpkg-dev file strace lintian fusefat dosfstools)
# The formatter and clang-tidy, of the version the tree is formatted and checked with
# (scripts/format.sh, scripts/tidy.sh).
check_packages=(clang-format-14 clang-tidy-14 git)
# The core and its tests where long double is not the x87 format: GoogleTest's sources, built
# with each build's own flags, and the arm64 cross compiler with the emulator that runs its
# programs here.
core_variant_packages=(googletest g++-aarch64-linux-gnu qemu-user)
# The Windows cross build, Wine with its own fonts to run the program and its tests on Xvfb, and
# the installer's tools; installed by windows-tests.sh when it runs, so the other builds do not
# wait for them.
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine nsis zip wixl
                  msitools xvfb xauth xdotool x11-utils osslsigncode openssl git)
# The Debian source package's build (scripts/debian-package.sh): debhelper, and what its
# tests and Debian's checker need.
debian_packages=(debhelper dpkg-dev fakeroot appstream lintian git)
# What release.sh needs besides the build packages: the Debian package's dependencies
# (dpkg-shlibdeps), the Windows cross build and its packing and signing, the source archive,
# the arm64 cross build (Debian's multiarch: the arm64 architecture is added first, see
# add_architecture) and its check under qemu-user on Xvfb, and Debian's package checker.
release_packages=(dpkg-dev g++-mingw-w64-x86-64-posix nsis zip wixl msitools osslsigncode git gnupg
                  g++-aarch64-linux-gnu qt6-base-dev:arm64 libgl-dev:arm64 qemu-user
                  xvfb xauth xdotool x11-utils xclip imagemagick python3 dbus-daemon
                  at-spi2-core libdbus-1-3 lintian)

# Lets apt install packages of another architecture (multiarch) beside the machine's own.
add_architecture() {
    local architecture=$1
    if dpkg --print-foreign-architectures | grep -qx "$architecture"; then
        return 0
    fi
    echo "Adding the $architecture architecture to dpkg"
    if [ "$(id -u)" -ne 0 ]; then
        sudo dpkg --add-architecture "$architecture"
    else
        dpkg --add-architecture "$architecture"
    fi
}

install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
            return 1
        fi
        as_root=(sudo)
    fi
    # Another installer (the system's own updates, or a second build of ours) may hold the
    # package database for a while: wait for it rather than fail.
    local wait=(-o DPkg::Lock::Timeout=900)
    "${as_root[@]}" apt-get "${wait[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get "${wait[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"
}
