#!/usr/bin/env bash
# Installs what is missing, builds the Debug build with AddressSanitizer and UBSan
# (clang) into build/debug and runs every test; beside them it builds the programs in Release
# with every warning an error (scripts/release_check.sh) and the ThreadSanitizer build
# (scripts/tsan.sh build); then runs the keyer library's and the ADIF import's tests
# under ThreadSanitizer (scripts/tsan.sh test). Prints the time of each stage.
set -euo pipefail
cd "$(dirname "$0")"

started=$SECONDS
stage_started=$SECONDS
timings=()
# stage <what>: the time since the previous stage ended, said now and again at the end.
stage() {
  local took=$((SECONDS - stage_started))
  stage_started=$SECONDS
  timings+=("$(printf '%-44s %3d min %02d s' "$1" $((took / 60)) $((took % 60)))")
  echo "== ${timings[-1]}"
}

bash scripts/deps.sh
# The ADIF tests read the written files back with the npm package adif-parser-ts. npm
# comes from Debian only where there is none: a node installed otherwise brings its own.
if ! command -v npm >/dev/null; then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends npm
fi
stage "packages"

# The Release check and the ThreadSanitizer build run beside the Debug build and the tests
# at idle priority (SCHED_IDLE): they get a core only when the Debug build and the tests
# leave it idle, as the tests do while they wait on their peers and timers. They stay in
# this session: a session of its own would be weighed against this one as a whole by the
# kernel's autogroup scheduling, whatever its priority. Job control gives each a process
# group of its own, so that a run that ends early stops them whole. Output goes to
# build/*.log and is shown when a check fails.
mkdir -p build
idle=(chrt --idle 0)
if ! chrt --idle 0 true 2>/dev/null; then idle=(nice -n 19); fi
set -m
background() {
  local log=$1
  shift
  "${idle[@]}" env CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" "$@" </dev/null >"$log" 2>&1 &
}
background build/release-check.log bash scripts/release_check.sh
release_check=$!
background build/tsan-build.log bash scripts/tsan.sh build
tsan_build=$!
set +m
trap 'kill -- -"$release_check" -"$tsan_build" 2>/dev/null || true' EXIT
# finished <pid> <log> <what failed>: waits for a background check; its log when it failed.
finished() {
  if ! wait "$1"; then
    cat "$2"
    echo "$3 ($2)." >&2
    exit 1
  fi
}

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
# clang builds the tests: it compiles them in about half the time GCC takes, and its
# sanitizers check as much. The Release check stays with GCC, the compiler of ./run.sh.
compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
# A build folder set up with another compiler is set up afresh: CMake would drop the other
# settings (the sanitizers) with the old compiler's.
if [[ -f build/debug/CMakeCache.txt ]] &&
  ! grep -Eq '^CMAKE_CXX_COMPILER:[A-Z]+=(.*/)?clang\+\+$' build/debug/CMakeCache.txt; then
  rm -rf build/debug/CMakeCache.txt build/debug/CMakeFiles
fi
# The benchmarks are built by the Release check, as they are run: not here.
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOL_SANITIZE=ON -DZOL_BENCH=OFF "${compiler[@]}" "${launcher[@]}"
cmake --build build/debug
stage "Debug build (ASan, UBSan)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The longest tests start first, the first time too: CTest orders by the durations of the
# last run, and a fresh build folder gets those of scripts/test_costs.txt.
costs=build/debug/Testing/Temporary/CTestCostData.txt
if [[ ! -f $costs ]]; then
  mkdir -p "$(dirname "$costs")"
  cp scripts/test_costs.txt "$costs"
fi
ctest --test-dir build/debug --output-on-failure -j"$(nproc)" --timeout 600
stage "tests"

finished "$release_check" build/release-check.log "The Release build of the programs failed or has warnings"
tail -n 1 build/release-check.log
stage "rest of the Release check"
finished "$tsan_build" build/tsan-build.log "The ThreadSanitizer build failed"
stage "rest of the ThreadSanitizer build"
trap - EXIT
bash scripts/tsan.sh test
stage "ThreadSanitizer tests"

echo "== Times"
printf '   %s\n' "${timings[@]}"
total=$((SECONDS - started))
printf '   %-44s %3d min %02d s\n' "total" $((total / 60)) $((total % 60))
