#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build
# (unit and scenario tests), the unit and scenario tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and a short run of each fuzz target from its
# seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=${JOBS:-$(nproc)}

# ctest runs each test alone; here each unit-test program (build/tests/tests_*,
# executables only; the scenario program lives in tests/scenarios/) runs whole
# in one process, in its own order and then shuffled, so a test that leans on
# what an earlier one left behind fails. The seeds are fixed, so a failure
# can be run again. The runs are independent processes and go side by side.
run_one_order() {
  local prog=$1 seed=$2 name log what
  local args=()
  name=$(basename "$prog")
  log="$(dirname "$prog")/../$name.whole.$seed.log"
  if [ "$seed" = none ]; then
    what="in its own order"
  else
    args=(--gtest_shuffle "--gtest_random_seed=$seed")
    what="shuffled with seed $seed"
  fi
  if ! (cd "$(dirname "$prog")" && "$prog" "${args[@]}" >"$log" 2>&1); then
    tail -n 60 "$log"
    echo "FAILED: $name run whole, $what (all its output: $log)"
    return 1
  fi
  echo "$name, whole, $what: passed"
}
export -f run_one_order

run_whole_programs() {
  local build=$1 prog seed
  for prog in "$build"/tests/tests_*; do
    [ -f "$prog" ] && [ -x "$prog" ] || continue
    for seed in none 1 2 3; do echo "$prog $seed"; done
  done | xargs -P "$jobs" -L 1 bash -c 'run_one_order "$0" "$1"'
}

echo "== normal build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
# Configuring and building again with nothing changed must do nothing, so a
# second play.sh goes straight to the game.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
again=$(cmake --build "$root/build" -j "$jobs")
if ! grep -q "no work to do" <<<"$again"; then
  echo "$again"
  echo "FAILED: a second configure and build with nothing changed did work"
  exit 1
fi
(cd "$root/build" && ctest --output-on-failure -j "$jobs" -L unit)
run_whole_programs "$root/build"
# Scenario runs play the whole game beside the sound and timer threads; one
# retry keeps a machine under load from failing a run that passes alone.
(cd "$root/build" && ctest --output-on-failure -j "$jobs" -L scenario --repeat until-pass:2)

echo "== sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The demo game is built here too, so that whole play-throughs run under the
# sanitizers as well as the unit tests.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON \
  -DQM_BENCH=OFF -DQM_DEMO=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs" -L unit)
run_whole_programs "$root/build-asan"
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs" -L scenario --repeat until-pass:2)

echo "== fuzz build"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs"
# Each target starts from the seeds the build made from the demo game's files
# (build-fuzz/fuzz_corpus/<target>); what it finds new goes to a folder of its own.
for f in "$root"/build-fuzz/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  seeds="$root/build-fuzz/fuzz_corpus/$name"
  [ -d "$seeds" ] || { echo "FAILED: no seed corpus for $name ($seeds)"; exit 1; }
  found="$root/build-fuzz/fuzz_found/$name"
  mkdir -p "$found"
  echo "fuzzing $name"
  (cd "$root/build-fuzz" && "$f" -max_total_time=20 -rss_limit_mb=2048 "$found" "$seeds" >/dev/null 2>"$name.log") \
    || { tail -n 40 "$root/build-fuzz/$name.log"; exit 1; }
done
echo "all tests passed"
