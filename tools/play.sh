#!/usr/bin/env bash
# Sets up and builds the game (tools/setup.sh), then starts it. Extra arguments go to the game
# (kestrel --help lists them). Without a display the game runs headless and prints what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh release >&2
args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  args+=(--headless)
fi
exec build/release/src/kestrel "${args[@]}" "$@"
