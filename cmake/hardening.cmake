# The protections every program built here carries, for Linux (x86-64 and arm64) and for
# Windows (mingw-w64): included once by the top-level CMakeLists.txt, so the normal build, the
# release build, the arm64 cross build and the Windows cross build all get them from here.
# tests/hardening/check_hardening.py reads them back out of the built programs.
#
# Everything is stated, not left to the compiler's or linker's defaults, which differ between
# distributions and between versions.
include_guard(GLOBAL)

# Format strings that are not literals and have no arguments are errors: the one way a
# format string could come from data.
add_compile_options(-Wformat -Werror=format-security)

# Canaries in every function with an array or an address taken of a local.
add_compile_options(-fstack-protector-strong)

if(WIN32)
    # The stack protector's run-time support is mingw-w64's libssp, which the compiler adds to
    # the link for -fstack-protector-strong; -static (as the toolchain file links everything)
    # takes its archive, so that no libssp-0.dll has to come along.
    add_link_options(-fstack-protector-strong -static)
    # Address space layout randomisation over the whole 64-bit space, and data pages that
    # cannot be executed.
    add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
    # Terminal-server aware: on a Remote Desktop server, Windows then gives the program the
    # session's own folders and registry rather than a compatibility copy of them.
    add_link_options(-Wl,--tsaware)
    # A build ID in the executable, which stripping keeps: tells the packed copies for the
    # build they came from.
    add_link_options(-Wl,--build-id)
    return()
endif()

# A position-independent executable, so that the program itself is randomised too.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

# The stack grows one guard page at a time, so a large frame cannot jump past the guard.
add_compile_options(-fstack-clash-protection)
# Indirect jumps land only on marked targets and returns go back where they were called from,
# where the processor enforces it: Intel's CET on x86-64, BTI and pointer authentication on
# arm64. (Debian 12's own start files, Scrt1.o and crti.o, carry no such marking, and the
# linker marks a program only when every part of it does: the programs are not marked for
# the processor's enforcement yet, although all of our code is built for it.)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options(-mbranch-protection=standard)
else()
    add_compile_options(-fcf-protection=full)
endif()

# Calls of the C library whose object sizes the compiler can see are checked at run time.
# It needs optimisation: a Debug build (-O0) leaves it out, where glibc would only warn that
# it does nothing. The sanitizer builds leave it out too: their run-time libraries replace
# the C library's memory and string functions to check every access, but not the checked
# variants this makes the calls into, which would hide those calls from them.
# (-U first: some compilers define it of their own accord.)
if(QUILLET_SANITIZE)
    add_compile_options(-U_FORTIFY_SOURCE)
else()
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE>" "$<${optimised}:-D_FORTIFY_SOURCE=3>")
    unset(optimised)
endif()

# Relocations done at start (BIND_NOW), after which the tables they wrote are made
# read-only (RELRO), and a stack that cannot be executed.
add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
