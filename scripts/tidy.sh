#!/usr/bin/env bash
# Installs what is missing and runs clang-tidy with the committed .clang-tidy over the core
# libraries (platform/ to app/) and their headers, with the compile database of a Linux build,
# and fails on any finding. The build must have been built, not only configured: app/ includes
# a header the build writes. The test command runs it on build/.
#   bash scripts/tidy.sh [BUILD_DIR]     (build/ by default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
install_missing "${check_packages[@]}" python3
build=$(realpath -m "${1:-$root/build}")
# The version the checks were chosen with: another version has other checks under these names.
clang_tidy=clang-tidy-14
if [ ! -f "$build/compile_commands.json" ]; then
    echo "No compile database in $build: configure and build it first" >&2
    exit 1
fi

# The core's sources as the database names them (platform/windows/ is in the Windows build's).
mapfile -d '' files < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, sys
from pathlib import Path
source = Path(sys.argv[2]).resolve()
layers = {"platform", "base", "checkproc", "table", "converter", "app"}
for entry in json.loads(Path(sys.argv[1]).read_text()):
    path = (Path(entry["directory"]) / entry["file"]).resolve()
    if path.is_relative_to(source) and path.relative_to(source).parts[0] in layers:
        sys.stdout.write(f"{path}\0")
PY
)
if [ ${#files[@]} -eq 0 ]; then
    echo "No source of the core in $build/compile_commands.json" >&2
    exit 1
fi

# One file per run, its findings printed together; the counts clang-tidy prints of what it
# did not report are left out.
check_one() {
    local output
    if ! output=$("$clang_tidy" -p "$build" --quiet "$1" 2>&1); then
        grep -v -E '^[0-9]+ (warning|error)s? (and [0-9]+ (warning|error)s? )?generated\.$' \
            <<<"$output" || true
        return 1
    fi
}
export -f check_one
export clang_tidy build
started=$SECONDS
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'check_one "$1"' _; then
    echo "tidy: findings above; fix them, or, where a check is wrong about the code, see" \
         "CONTRIBUTING.md (Style and checks)" >&2
    exit 1
fi
echo "tidy: ${#files[@]} files of the core clean ($((SECONDS - started)) s)"
