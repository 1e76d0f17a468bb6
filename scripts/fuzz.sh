#!/usr/bin/env bash
# A short, bounded fuzz run over damaged game directories and the writes a
# script after each game asks for, on a disk that fails where it says, and
# over every other file the program parses: the settings file, the journal
# (with the recovery of an interrupted write), a backup's list and the
# command line's edits. Builds the fuzz targets with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz (or
# $ORVANEL_FUZZ_BUILD_DIR), writes the seed corpus of each (the sample games,
# and every host file missing, empty, short, long or replaced by a directory;
# the other files as the program writes them and a few damaged ones) and
# fuzzes for $ORVANEL_FUZZ_SECONDS seconds (60) in all: half for the game
# directories, the rest shared by the other four. Each target's coverage and
# rate (inputs a second) are printed at its end. A crash, a sanitizer
# report, a hang, a host file that a display changed or a file a parser's run
# changed where it may not fails the run; the input that did it is kept in
# artifacts/ of the build directory, to be replayed as a case of tests/fuzz.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANEL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${ORVANEL_FUZZ_SECONDS:-60}"

bash "$root/scripts/configure.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DORVANEL_FUZZ=ON \
  -DORVANEL_BUILD_TESTS=OFF -DORVANEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
targets=(game settings journal backup-list edits)
cmake --build "$build" --target "${targets[@]/#/orvanel-fuzz-}" orvanel-fuzz-seeds --parallel "$(nproc)"

# A fresh corpus each run: the seeds are run first, and a corpus grown by
# earlier runs would eat the time given to fuzzing.
rm -rf "$build/fuzz-seeds" "$build/fuzz-corpus"
mkdir -p "$build/artifacts"
"$build/fuzz/orvanel-fuzz-seeds" "$build/fuzz-seeds"

# Leak reports are off (the toolkit's own allocations would drown them);
# allocation stacks are not recorded, which makes each run several times
# faster and still reports where a bad access happened. Each target runs
# alone over a corpus of its own, so the fuzzer does not read its corpus
# folder again for inputs another process added (-reload=0): with the game
# directories' inputs that took a tenth of the run.
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  if [ "$target" = game ]; then
    share=$(( seconds / 2 ))
  else
    share=$(( (seconds - seconds / 2) / (${#targets[@]} - 1) ))
  fi
  [ "$share" -ge 1 ] || share=1
  corpus="$build/fuzz-corpus/$target"
  log="$build/fuzz-run-$target.log"
  mkdir -p "$corpus"
  echo "fuzzing $target for $share seconds"
  ASAN_OPTIONS=detect_leaks=0:malloc_context_size=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/orvanel-fuzz-$target" -max_total_time="$share" -timeout=30 -rss_limit_mb=4096 -detect_leaks=0 \
    -reload=0 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$corpus" "$build/fuzz-seeds/$target" 2>&1 | tee "$log" || status=$?

  # Coverage: the edges reached once the seeds had run, and at the end; the
  # corpus the run grew stays in fuzz-corpus.
  seeded="$(grep -m1 -E 'INITED .*cov: [0-9]+' "$log" | sed -E 's/.*cov: ([0-9]+).*/\1/' || true)"
  final="$(grep -E 'cov: [0-9]+' "$log" | tail -1 | sed -E 's/.*cov: ([0-9]+).*/\1/' || true)"
  grown="$(find "$corpus" -type f | wc -l)"
  echo "fuzz coverage ($target): ${seeded:-?} edges after the seeds, ${final:-?} at the end; ${grown} new inputs in the corpus"
  # The rate: the inputs run a second over the whole run, seeds included.
  runs="$(sed -n -E 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -1)"
  rate="$(sed -n -E 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -1)"
  echo "fuzz rate ($target): ${rate:-?} inputs a second (${runs:-?} inputs in ${share} seconds)"
done
exit "$status"
