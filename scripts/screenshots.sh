#!/usr/bin/env bash
# Remakes the README's pictures (docs/screenshots) from the program as it is
# now: builds it, runs it offscreen on a fresh sample game and grabs the
# main window and the star map.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANEL_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" orvanel-screenshots
QT_QPA_PLATFORM=offscreen "$build/tools/orvanel-screenshots" "$root/docs/screenshots"
