#!/usr/bin/env bash
# configure.sh DIR [CMAKE OPTION...]: configures the build folder DIR for this
# checkout with Ninja. A build folder belongs to the checkout that first
# configured it; one made for another checkout is refused with a line naming
# both, instead of building the other checkout's sources.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"
shift
if [ -f "$dir/CMakeCache.txt" ]; then
  source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt")"
  if [ -n "$source_dir" ] && [ "$(cd "$source_dir" 2>/dev/null && pwd -P)" != "$(cd "$root" && pwd -P)" ]; then
    echo "The build folder $dir belongs to the checkout $source_dir; give this checkout ($root) a folder of its own (ORVANEL_BUILD_DIR)." >&2
    exit 1
  fi
fi
cmake -S "$root" -B "$dir" -G Ninja "$@"
