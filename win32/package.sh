#!/usr/bin/env bash
# Makes the two downloads for Windows users from a built quillet.exe: the installer
# (OUT/quillet-VERSION-setup.exe, Debian's nsis) and the portable zip
# (OUT/quillet-VERSION-portable.zip), both with the same five files: quillet.exe stripped of
# its debugging information, quillet.doc, quillet.ico, LICENSE and NOTICES.txt (the notices of
# the libraries linked into quillet.exe). Run by the build's package_windows target, and by
# the tests that sign with a throwaway certificate.
#
# Use: package.sh QUILLET_EXE STRIP SOURCE_DIR OUT_DIR VERSION
#
# The same input gives the same bytes: every packed file gets one time, SOURCE_DATE_EPOCH or
# else the commit's date (cmake/source-date-epoch.sh); the zip lists its files in a fixed
# order, with fixed permissions, in UTC and without owners or extra times.
#
# Signing: when QUILLET_SIGN_CERT and QUILLET_SIGN_KEY name a certificate and its private
# key, quillet.exe, the uninstaller and the installer are signed (win32/sign.sh) before they
# are packed. Without either nothing is signed; with only one of them this fails.
set -euo pipefail
if [ $# -ne 5 ]; then
    echo "usage: $0 QUILLET_EXE STRIP SOURCE_DIR OUT_DIR VERSION" >&2
    exit 2
fi
exe=$1 strip=$2 source=$3 out=$4 version=$5

# The four numbers of the version, for the installer's version information.
quad=$(python3 "$source/cmake/version.py" --quad "$version")
SOURCE_DATE_EPOCH=$(bash "$source/cmake/source-date-epoch.sh" "$source")
# Also the time strip writes into the executable's header in place of the current one.
export SOURCE_DATE_EPOCH

sign=()
if [ -n "${QUILLET_SIGN_CERT:-}" ] && [ -n "${QUILLET_SIGN_KEY:-}" ]; then
    sign=(bash "$source/win32/sign.sh")
elif [ -n "${QUILLET_SIGN_CERT:-}${QUILLET_SIGN_KEY:-}" ]; then
    echo "package.sh: signing needs both QUILLET_SIGN_CERT and QUILLET_SIGN_KEY" >&2
    exit 1
fi

installer="$out/quillet-$version-setup.exe"
portable="$out/quillet-$version-portable.zip"
stage="$out/package/Quillet"
rm -rf "$stage" "$installer" "$portable"
mkdir -p "$stage"
"$strip" -o "$stage/quillet.exe" "$exe"
cp "$source/resources/quillet.doc" "$source/resources/quillet.ico" "$source/LICENSE" \
   "$source/win32/NOTICES.txt" "$stage/"
if [ ${#sign[@]} -gt 0 ]; then
    "${sign[@]}" "$stage/quillet.exe"
fi
chmod 0644 "$stage"/*
chmod 0755 "$stage"
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/* "$stage"

# The size the list of installed programs shows, in KiB.
size_kb=$(( ($(cat "$stage"/* | wc -c) + 1023) / 1024 ))
nsis_options=(-V2 "-DVERSION=$version" "-DVERSION_QUAD=$quad" "-DSTAGE=$stage" "-DOUTFILE=$installer"
              "-DSIZE_KB=$size_kb")
if [ ${#sign[@]} -gt 0 ]; then
    nsis_options+=("-DSIGN_SCRIPT=$source/win32/sign.sh")
fi
makensis "${nsis_options[@]}" "$source/win32/installer.nsi"

(cd "$out/package" &&
 TZ=UTC zip -q -X -D "$portable" Quillet/quillet.exe Quillet/quillet.doc Quillet/quillet.ico \
     Quillet/LICENSE Quillet/NOTICES.txt)
