#!/usr/bin/env bash
# Installs what is missing, builds, writes the sample game beside the program
# (build/sample-game) and starts the editor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANEL_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
"$build/tools/orvanel-sample-game" "$build/sample-game"
echo "Point the chooser at: $build/sample-game"
exec "$build/app/orvanel"
