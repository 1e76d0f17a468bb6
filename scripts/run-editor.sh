#!/usr/bin/env bash
# Installs what is missing, builds, writes the sample game beside the program
# (build/app/sample-game) and starts the editor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANEL_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
"$build/tools/orvanel-sample-game" "$build/app/sample-game"
# The chooser opens in the remembered directory: the sample game, unless
# another game was loaded from this build before.
[ -f "$build/app/orvanel.ini" ] || printf '[ORVANEL]\nGamePath=%s\n' "$build/app/sample-game" > "$build/app/orvanel.ini"
echo "Sample game: $build/app/sample-game"
exec "$build/app/orvanel"
