#!/usr/bin/env bash
# Installs what is missing, builds the Release build into build/release and starts WIN-ZOL.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build/release --target win-zol
exec build/release/apps/win-zol "$@"
