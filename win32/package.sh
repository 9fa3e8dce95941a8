#!/usr/bin/env bash
# Makes the three downloads for Windows users from a built quillet.exe: the installer
# (OUT/quillet-VERSION-setup.exe, Debian's nsis), the portable zip
# (OUT/quillet-VERSION-portable.zip) and the Windows Installer package for managed deployment
# (OUT/quillet-VERSION.msi, wixl of Debian's msitools), all with the same five files:
# quillet.exe stripped of its debugging information, quillet.doc, quillet.ico, LICENSE and
# NOTICES.txt (the notices of the libraries linked into quillet.exe). Run by the build's
# package_windows target, and by the tests that sign with a throwaway certificate.
#
# Use: package.sh QUILLET_EXE STRIP SOURCE_DIR OUT_DIR VERSION
#
# The same input gives the same bytes: every packed file gets one time, SOURCE_DATE_EPOCH or
# else the commit's date (cmake/source-date-epoch.sh); the zip lists its files in a fixed
# order, with fixed permissions, in UTC and without owners or extra times.
#
# Signing: when QUILLET_SIGN_CERT and QUILLET_SIGN_KEY name a certificate and its private
# key, quillet.exe, the uninstaller, the installer and the MSI are signed (win32/sign.sh)
# before they are packed. Without either nothing is signed; with only one of them this fails.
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
msi="$out/quillet-$version.msi"
stage="$out/package/Quillet"
# Those of an earlier commit, whose version was another, go too: one build folder, one of each.
rm -rf "$stage" "$out"/quillet-*-setup.exe "$out"/quillet-*-portable.zip "$out"/quillet-*.msi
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
nsis_options=(-V2 "-DVERSION=$version" "-DVERSION_QUAD=$quad" "-DSTAGE=$stage"
              "-DOUTFILE=$installer" "-DSIZE_KB=$size_kb")
if [ ${#sign[@]} -gt 0 ]; then
    nsis_options+=("-DSIGN_SCRIPT=$source/win32/sign.sh")
fi
makensis "${nsis_options[@]}" "$source/win32/installer.nsi"

(cd "$out/package" &&
 TZ=UTC zip -q -X -D "$portable" Quillet/quillet.exe Quillet/quillet.doc Quillet/quillet.ico \
     Quillet/LICENSE Quillet/NOTICES.txt)

# The MSI: a product code of the version's own, and a package code of these very files, so
# that the same files give the same package and other files (a signed program) another.
read -r product_code package_code < <(python3 - "$version" "$stage" <<'PYTHON'
import hashlib, sys, uuid
from pathlib import Path
namespace = uuid.UUID("5c2e6a3b-0e4d-4f1a-9b7e-3d8c1a2f6e50")  # the UpgradeCode
files = hashlib.sha256()
for path in sorted(Path(sys.argv[2]).iterdir()):
    files.update(path.name.encode() + b"\0" + path.read_bytes())
print("{%s} {%s}" % (str(uuid.uuid5(namespace, "product " + sys.argv[1])).upper(),
                     str(uuid.uuid5(namespace, "package " + files.hexdigest())).upper()))
PYTHON
)
# wixl finds the files named in the .wxs in the folder it runs in, and says what it does not
# know of the .wxs on its standard error (nothing that is used here).
IFS=. read -r major minor patch _ <<< "$quad"
(cd "$stage" &&
 wixl -a x64 -D "Version=$quad" -D "NextVersion=$major.$minor.$((patch + 1))" \
     -D "DisplayVersion=$version" -D "ProductCode=$product_code" \
     -D "PackageCode=$package_code" -o "$msi" "$source/win32/quillet.wxs" 2>/dev/null)
python3 "$source/win32/msi_summary.py" "$msi" "$package_code" "$SOURCE_DATE_EPOCH"
if [ ${#sign[@]} -gt 0 ]; then
    "${sign[@]}" "$msi"
fi

# The winget and Scoop manifests of these downloads.
rm -rf "$out/manifests"
python3 "$source/win32/manifests.py" "$source" "$out" "$version" "$product_code"
