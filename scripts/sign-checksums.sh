#!/usr/bin/env bash
# Signs a release's SHA256SUMS with OpenPGP: writes SHA256SUMS.asc beside it, a detached,
# armoured signature, with the key QUILLET_GPG_KEY names (its fingerprint, or its user ID) in
# the keyring of GNUPGHOME (by default ~/.gnupg). QUILLET_GPG_PASSPHRASE, when the key has a
# passphrase and no agent is to ask for it, is read from a pipe, so that it is in no command
# line. A user checks a download with
#     gpg --verify SHA256SUMS.asc SHA256SUMS && sha256sum -c --ignore-missing SHA256SUMS
# Used by release.sh, and by the test that signs with a throwaway key.
#
# Use: sign-checksums.sh SHA256SUMS
set -euo pipefail
sums=$1
if [ -z "${QUILLET_GPG_KEY:-}" ]; then
    echo "sign-checksums.sh: QUILLET_GPG_KEY names no key" >&2
    exit 1
fi
options=(--batch --yes --armor --local-user "$QUILLET_GPG_KEY" --detach-sign
         --output "$sums.asc")
if [ -n "${QUILLET_GPG_PASSPHRASE:-}" ]; then
    exec 3< <(printf '%s' "$QUILLET_GPG_PASSPHRASE")
    options+=(--pinentry-mode loopback --passphrase-fd 3)
fi
gpg "${options[@]}" "$sums"
# A signature that does not check out with the key's own public half is no use to anyone.
gpg --batch --verify "$sums.asc" "$sums" 2>/dev/null
echo "Signed $(basename "$sums") with $QUILLET_GPG_KEY"
