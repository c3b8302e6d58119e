#!/usr/bin/env bash
# Compiles every source file for Windows with the MinGW-w64 cross compiler, syntax only,
# against the installed Qt headers, so that code behind Q_OS_WIN cannot break unnoticed.
# Usage: scripts/windows_syntax.sh [FILE...]   (default: every .cpp under src/)
set -euo pipefail
cd "$(dirname "$0")/.."

cxx=x86_64-w64-mingw32-g++-posix
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "windows_syntax.sh: $cxx is missing (scripts/setup.sh installs g++-mingw-w64-x86-64-posix)" >&2
  exit 1
fi

qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
version=$(sed -n 's/^project(Vorlane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# libzip's two headers and dlib's folder alone: the rest of /usr/include is glibc's and must stay
# out of sight.
zipdir=$(mktemp -d)
trap 'rm -rf "$zipdir"' EXIT
ln -s /usr/include/zip.h /usr/include/zipconf.h /usr/include/dlib "$zipdir/"

flags=(-fsyntax-only -std=c++20 -Wall -Wextra -Werror -Wno-missing-field-initializers
       -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_USE_QSTRINGBUILDER -DQT_NO_URL_CAST_FROM_STRING
       -DQT_NO_NARROWING_CONVERSIONS_IN_CONNECT -DQT_DISABLE_DEPRECATED_UP_TO=0x060400
       -DQT_DISABLE_DEPRECATED_BEFORE=0x060400 "-DVORLANE_VERSION=\"$version\""
       -Isrc -isystem "$zipdir" -isystem "$qt")
for module in QtCore QtGui QtWidgets QtConcurrent; do
  flags+=(-isystem "$qt/$module")
done

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find src -name '*.cpp' | sort)
fi

# Each file on its own, in parallel; every failure is shown before the script fails.
printf '%s\n' "${files[@]}" |
  xargs -P "$(nproc)" -I{} sh -c "$cxx"' "$@" {} || { echo "windows_syntax.sh: {} does not compile for Windows" >&2; exit 1; }' sh "${flags[@]}"
echo "Windows syntax check: ${#files[@]} files compile."
