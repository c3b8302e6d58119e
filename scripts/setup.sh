#!/usr/bin/env bash
# Installs what Vorlane needs to build, test and run on Debian 12, if anything is missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev
          ffmpeg fonts-dejavu-core zip unzip xvfb xauth ccache appstream g++-mingw-w64-x86-64-posix
          qt6-l10n-tools qt6-tools-dev libdlib-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
root="$(cd "$(dirname "$0")/.." && pwd)"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

# A real face for the tests of following a speaker: the astronaut portrait that scikit-image
# ships, unpacked from Debian's package without installing it.
face_photo() {
  local target="$root/build/test-data/astronaut.png"
  [ -s "$target" ] && return 0
  local scratch
  scratch=$(mktemp -d)
  if ! (cd "$scratch" && apt-get download python3-skimage >/dev/null 2>&1); then
    # A machine whose package lists were never read learns them first.
    "${sudo_cmd[@]}" apt-get update -qq
    (cd "$scratch" && apt-get download python3-skimage >/dev/null 2>&1) || {
      echo "setup.sh: the face photo for the tests could not be fetched (python3-skimage)" >&2
      rm -rf "$scratch"
      return 1
    }
  fi
  dpkg-deb -x "$scratch"/python3-skimage_*.deb "$scratch/x"
  mkdir -p "$(dirname "$target")"
  cp "$(find "$scratch/x" -name astronaut.png | head -n 1)" "$target"
  rm -rf "$scratch"
}

if [ ${#missing[@]} -eq 0 ]; then
  face_photo
  exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
face_photo
