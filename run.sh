#!/usr/bin/env bash
# Installs what is missing, builds the programs of the suite (Release) into
# build/release/apps and starts WIN-ZOL.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
# WIN-ZOL starts the others from its own folder (file-zol, logsender, digibridge), and
# the README names backup and gearcodes: all of them are built.
cmake --build build/release --target win-zol file-zol logsender backup digibridge gearcodes
exec build/release/apps/win-zol "$@"
