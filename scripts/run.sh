#!/usr/bin/env bash
# Installs what is missing, builds Vorlane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build/release -j "$(nproc)"

exec build/release/src/vorlane "$@"
