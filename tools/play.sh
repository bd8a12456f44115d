#!/usr/bin/env bash
# Sets up and builds the game (tools/setup.sh), then starts it. Extra arguments go to the game
# (kestrel --help lists them). Without a display the bot plays level 1 headless and prints its
# report (one JSON line per level); arguments given replace that.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh release >&2
args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  args+=(--headless)
  [ $# -eq 0 ] && args+=(--autoplay 1 --seed 1)
fi
exec build/release/src/kestrel "${args[@]}" "$@"
