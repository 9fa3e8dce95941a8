# Cross build for 64-bit ARM Linux (arm64) with Debian's cross compiler and multiarch packages:
# g++-aarch64-linux-gnu, and qt6-base-dev:arm64 and libgl-dev:arm64 installed beside the
# machine's own after `dpkg --add-architecture arm64`. Use:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The programs built run here under qemu-user (qemu-aarch64), which also starts the tests.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUILLET_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QUILLET_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QUILLET_CROSS_TRIPLE}-g++)
# Multiarch: the arm64 libraries, and their CMake packages, are in /usr/lib/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE ${QUILLET_CROSS_TRIPLE})

# Programs run at build time (Qt's moc and uic) are the machine's own; libraries, headers and
# packages are the target's.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt's host tools: the machine's own Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Qt for the machine that builds")

# Lets CTest (and CMake's own test discovery) start the test programs on this machine. The
# arm64 loader and libraries are the multiarch ones under / by default; a build without the
# multiarch packages (the core's tests) takes the cross compiler's, /usr/aarch64-linux-gnu.
set(QUILLET_QEMU_ROOT / CACHE PATH "Where qemu-user finds the arm64 loader and libraries")
find_program(QUILLET_QEMU_AARCH64 qemu-aarch64)
if(QUILLET_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLET_QEMU_AARCH64} -L ${QUILLET_QEMU_ROOT})
endif()
