#!/usr/bin/env bash
# Builds the programs of the suite as ./run.sh does (Release) with every warning an error,
# and the benchmark programs, into build/release-check: the optimiser finds warnings
# (-Wmaybe-uninitialized) that the Debug build of the tests never sees. It is a unity build
# (the sources of a library compiled a few at a time as one): GCC's optimiser then works on
# the standard library's inline code once per batch instead of once per file, a third of
# the time, and the file-local names of the sources must stay apart, which the build
# enforces. The Debug build compiles every source on its own, so a source that leans on
# its batch's includes is still caught there. Installs what is
# missing first, as ./run.sh does. CMAKE_BUILD_PARALLEL_LEVEL sets how many compilers run
# at once.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
bash scripts/deps.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build/release-check -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOL_WERROR=ON -DZOL_TESTS=OFF -DZOL_BENCH=ON -DCMAKE_UNITY_BUILD=ON \
  "${launcher[@]}" >/dev/null
cmake --build build/release-check --target win-zol file-zol logsender backup digibridge gearcodes benchmarks
echo "The Release check took $((SECONDS - started)) s."
