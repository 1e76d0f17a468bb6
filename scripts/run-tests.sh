#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test headless;
# then builds the suite once more with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it again (ORVANEL_SKIP_SANITIZE=1 leaves
# that second run out).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANEL_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh" all
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"

# The sanitizer run: every test again, any memory error or undefined
# behaviour fails it. Leak reports are off: the toolkit's own allocations at
# exit would drown the project's.
if [ "${ORVANEL_SKIP_SANITIZE:-0}" != 1 ]; then
  sanitize="${ORVANEL_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
  bash "$root/scripts/configure.sh" "$sanitize" -DORVANEL_SANITIZE=ON -DORVANEL_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$sanitize" --parallel "$(nproc)"
  (cd "$sanitize" &&
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --output-on-failure --parallel "$(nproc)")
fi

# A short fuzz run over damaged game directories (ORVANEL_SKIP_FUZZ=1 leaves
# it out).
if [ "${ORVANEL_SKIP_FUZZ:-0}" != 1 ]; then
  bash "$root/scripts/fuzz.sh"
fi
