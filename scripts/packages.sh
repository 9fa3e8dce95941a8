# Debian packages the build and the tests need, and a function that installs the missing ones.
# Sourced by run.sh and test.sh.

build_packages=(cmake make g++ pkg-config qt6-base-dev libgl-dev libgtest-dev
                fonts-liberation fonts-dejavu-core)
test_packages=(xvfb xauth xdotool x11-utils xclip imagemagick python3 clang libclang-rt-14-dev)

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
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}
