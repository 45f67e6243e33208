#!/usr/bin/env bash
# Installs what is missing, builds the Debug build with AddressSanitizer and UBSan
# into build/debug and runs every test; then the keyer library's tests once more under
# ThreadSanitizer (scripts/tsan.sh).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOL_SANITIZE=ON "${launcher[@]}"
cmake --build build/debug
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/debug --output-on-failure -j"$(nproc)" --timeout 600
bash scripts/tsan.sh
