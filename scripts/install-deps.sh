#!/usr/bin/env bash
# install-deps.sh [editor|all]: installs from Debian 12 what building and
# running the editor needs (editor), or that and what the tests, the
# benchmarks, the fuzz run and the manual-page checks need (all, the default).
# Installs only what is missing; as root, or through sudo.
set -euo pipefail

editor=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
  fonts-liberation
)
tests=(
  ccache
  libbenchmark-dev
  clang libclang-rt-14-dev
  man-db groff-base desktop-file-utils
)

case "${1:-all}" in
  editor) packages=("${editor[@]}") ;;
  all) packages=("${editor[@]}" "${tests[@]}") ;;
  *) echo "usage: install-deps.sh [editor|all]" >&2; exit 2 ;;
esac
# A Wayland desktop without an X server needs the toolkit's Wayland plugin.
[ -z "${DISPLAY:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ] && packages+=(qt6-wayland)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}. Run this as root, or install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
