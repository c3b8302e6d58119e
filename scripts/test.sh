#!/usr/bin/env bash
# Builds with warnings as errors and runs every test, then again under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # CMakeLists.txt sets ccache up so that every clone of the project shares the cache.
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

export QT_QPA_PLATFORM=offscreen

echo "== AppStream metadata"
appstreamcli validate --no-net packaging/*.metainfo.xml

echo "== Windows syntax (MinGW-w64, code behind Q_OS_WIN)"
bash scripts/windows_syntax.sh

echo "== Build (warnings as errors)"
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORLANE_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/ci -j "$jobs"
echo "== Tests"
ctest --test-dir build/ci --output-on-failure -j "$jobs"

echo "== Build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORLANE_WERROR=ON -DVORLANE_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build/sanitize -j "$jobs"
echo "== Tests under sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
