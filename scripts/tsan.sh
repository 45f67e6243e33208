#!/usr/bin/env bash
# Builds the keyer library and its tests, FILE-ZOL's tests and the network layer's tests
# with ThreadSanitizer into build/tsan and runs the keyer library's tests, FILE-ZOL's ADIF
# import tests and the network layer's tests: the library's calling, writer and reader
# threads share its state, the ADIF import reads and builds its records on threads of
# their own, and the network layer looks host names up on threads of their own. Only what
# those tests need is built, so that this stays quick. `scripts/tsan.sh build` only
# builds, `scripts/tsan.sh test` only runs the tests of a build made before (./test.sh
# builds beside its other tests).
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-all}"
if [[ $what != test ]]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
  # clang, as for the Debug build of the tests: it compiles them in about half the time.
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  # A build folder set up with another compiler is set up afresh.
  if [[ -f build/tsan/CMakeCache.txt ]] &&
    ! grep -Eq '^CMAKE_CXX_COMPILER:[A-Z]+=(.*/)?clang\+\+$' build/tsan/CMakeCache.txt; then
    rm -rf build/tsan/CMakeCache.txt build/tsan/CMakeFiles
  fi
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOL_TSAN=ON -DZOL_BENCH=OFF "${compiler[@]}" "${launcher[@]}" >/dev/null
  cmake --build build/tsan --target keyerlink_tests converter_tests platform_net_tests
fi
[[ $what == build ]] && exit 0
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# ThreadSanitizer of these compilers cannot map its shadow memory under the address-space
# randomisation of some newer kernels; without randomisation it always can.
runner=()
if setarch "$(uname -m)" -R true 2>/dev/null; then runner=(setarch "$(uname -m)" -R); fi
"${runner[@]}" ctest --test-dir build/tsan -L keyerlink --output-on-failure -j4 --timeout 300
"${runner[@]}" ctest --test-dir build/tsan -R '^AdifImport\.' --output-on-failure -j4 --timeout 300
"${runner[@]}" ctest --test-dir build/tsan -R '^Net\.' --output-on-failure -j4 --timeout 300
