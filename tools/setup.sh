#!/usr/bin/env bash
# Installs what the build needs (Debian 12), then configures and builds.
# Usage: tools/setup.sh [release|asan]   (default: release)
# Quick when nothing changed: apt runs only for packages that are missing,
# CMake configures again only when the flags below change, Ninja rebuilds only what changed.
# KESTREL_WERROR=ON|OFF in the environment decides whether warnings are errors (tools/test.sh,
# and so CI, sets ON); unset, the build's default stands (on with g++ 12, off otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libbullet-dev libcurl4-openssl-dev libssl-dev libpugixml-dev nlohmann-json3-dev
  libsqlite3-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev tzdata
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

kind="${1:-release}"
case "$kind" in
  release) dir=build/release; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    dir=build/asan;    flags=(-DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON -DKESTREL_BENCH=OFF) ;;
  *) echo "setup: unknown build kind '$kind' (release|asan)" >&2; exit 2 ;;
esac

if [ -n "${KESTREL_WERROR:-}" ]; then flags+=(-DKESTREL_WERROR="$KESTREL_WERROR"); fi

# The flags of the last configure are kept beside the build; new ones configure again.
stamp="$dir/.setup-flags"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${flags[*]}" ]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  printf '%s' "${flags[*]}" >"$stamp"
fi
cmake --build "$dir"
