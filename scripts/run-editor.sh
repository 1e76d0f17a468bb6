#!/usr/bin/env bash
# Installs what building and running the editor needs, builds the editor and
# the sample-game tool, writes a fresh sample game beside the program
# (build/app/sample-game), makes it the remembered game directory and starts
# the editor. Without a display it says so before installing or building.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANEL_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No graphical display here (DISPLAY is not set): run this in a terminal of a graphical desktop; nothing was installed or built." >&2
  exit 1
fi
bash "$root/scripts/install-deps.sh" editor
bash "$root/scripts/build.sh" orvanel orvanel-sample-game
"$build/tools/orvanel-sample-game" --replace "$build/app/sample-game"
# The chooser opens in the remembered directory: the sample game, each time
# this command starts the editor.
printf '[ORVANEL]\nGamePath=%s\n' "$build/app/sample-game" > "$build/app/orvanel.ini"
exec "$build/app/orvanel"
