#!/usr/bin/env bash
# Signs one Windows executable in place with osslsigncode (Authenticode, SHA-256), with the
# certificate (chain) in QUILLET_SIGN_CERT and its private key in QUILLET_SIGN_KEY, both PEM or
# DER files. Optional: QUILLET_SIGN_KEY_PASSWORD, the key's password; and
# QUILLET_SIGN_TIMESTAMP_URL, a time-stamping server whose counter-signature keeps the
# signature valid after the certificate expires. Used by win32/package.sh and, through
# makensis, on the installer and its uninstaller.
set -euo pipefail
file=$1
options=(-certs "$QUILLET_SIGN_CERT" -key "$QUILLET_SIGN_KEY" -h sha256
         -n "Quillet currency converter" -i "https://quillet.org/")
if [ -n "${QUILLET_SIGN_KEY_PASSWORD:-}" ]; then
    # Read from a pipe, so that the password is in no command line.
    exec 3< <(printf '%s' "$QUILLET_SIGN_KEY_PASSWORD")
    options+=(-readpass /dev/fd/3)
fi
if [ -n "${QUILLET_SIGN_TIMESTAMP_URL:-}" ]; then
    options+=(-ts "$QUILLET_SIGN_TIMESTAMP_URL")
fi
osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
echo "Signed $(basename "$file")"
