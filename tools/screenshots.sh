#!/usr/bin/env bash
# Takes the same set of screenshots every time, headless, into DIR: the menu pages, both shops,
# level selection, the start of levels 1, 5, 10, 13 and 15, a firefight and the result pages.
# A fresh saved state and a fixed seed each run, so two versions of the game can be compared
# picture by picture.
#
#   tools/screenshots.sh DIR [--size WxH] [--build DIR]
#
# The game must be built (tools/setup.sh release). Each picture is DIR/NN_name.png; beside
# them each run's requests (NAME.jsonl), the driver's answers (NAME.log) and the game's log
# (NAME.game.log).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: tools/screenshots.sh DIR [--size WxH] [--build DIR]" >&2; exit 2; }
[ $# -ge 1 ] || usage
out="$1"; shift
build=build/release
size=""
while [ $# -gt 0 ]; do
  case "$1" in
    --size) [ $# -ge 2 ] || usage; size="$2"; shift 2 ;;
    --build) [ $# -ge 2 ] || usage; build="$2"; shift 2 ;;
    *) usage ;;
  esac
done
game="$build/src/kestrel"
[ -x "$game" ] || { echo "screenshots: $game is not built (run tools/setup.sh release)" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# The requests, one JSON object per line.
requests() {
  local shot=0
  r() { printf '%s\n' "$1"; }
  advance() { r "{\"cmd\":\"advance\",\"seconds\":$1}"; }
  call() { r "{\"cmd\":\"call\",\"$1\":\"$2\",\"component\":\"$3\",\"method\":\"$4\",\"args\":[${5:-}]}"; }
  shoot() { shot=$((shot + 1)); r "{\"cmd\":\"screenshot\",\"file\":\"$out/$(printf %02d $shot)_$1.png\"}"; }

  [ -n "$size" ] && r "{\"cmd\":\"resize\",\"width\":${size%x*},\"height\":${size#*x}}"
  advance 2
  r '{"cmd":"click","path":"/ServiceCanvas/WelcomeGiftPage/PopUp/ClaimBtn"}'
  advance 2
  shoot menu
  call path /PageHandler PageHandler Open_Upgrade; advance 1; shoot bike_shop
  call path /Canvas/UpgradePage Upgrade NextClick; advance 1; shoot bike_shop_next
  call path /PageHandler PageHandler Open_UpgradeGuns; advance 1; shoot gun_shop
  call path /Canvas/UpgradeGunsPage UpgradeGuns NextClick; advance 1; shoot gun_shop_next
  call path /PageHandler PageHandler Open_Settings; advance 1; shoot settings
  call path /PageHandler PageHandler Close_Settings
  r '{"cmd":"prefs_set","key":"levelUnlocked","value":15}'
  call path /PageHandler PageHandler Open_LevelSelection; advance 1; shoot level_select

  for level in 1 5 10 13 15; do
    call path /Canvas/LevelSelectionPage LevelSelection SelectLevel "$level"
    advance 4
    shoot "level$(printf %02d "$level")_start"
    if [ "$level" = 13 ]; then
      call find GameManager GameManager ShowLevelCompletePage; advance 2; shoot level_complete
    fi
    if [ "$level" = 15 ]; then
      call find GameManager GameManager ShowPreLevelFail; advance 1; shoot continue_offer
      call find GameManager GameManager ShowLevelFailPage; advance 1; shoot level_fail
    else
      call find GameManager GameManager Home
      advance 4
      call path /PageHandler PageHandler Open_LevelSelection; advance 1
    fi
  done
  r '{"cmd":"quit"}'
}

# A firefight as it is played: the bot rides level 15 and shoots, the driver takes pictures.
firefight() {
  r() { printf '%s\n' "$1"; }
  [ -n "$size" ] && r "{\"cmd\":\"resize\",\"width\":${size%x*},\"height\":${size#*x}}"
  r '{"cmd":"advance","seconds":10}'
  r "{\"cmd\":\"screenshot\",\"file\":\"$out/20_firefight.png\"}"
  r '{"cmd":"advance","seconds":2}'
  r "{\"cmd\":\"screenshot\",\"file\":\"$out/21_firefight_later.png\"}"
  r '{"cmd":"quit"}'
}

run() {  # run NAME [game options...]: requests from $out/NAME.jsonl, answers to $out/NAME.log
  local name="$1"; shift
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$data/state-$name" \
    "$game" --headless --driver --data-dir "$data/save-$name" --seed 1 --offline "$@" \
    < "$out/$name.jsonl" > "$out/$name.log" 2> "$out/$name.game.log"
  if grep -n '"ok":false' "$out/$name.log" >&2; then
    echo "screenshots: some requests failed (above; lines of $out/$name.log)" >&2
    exit 1
  fi
}

requests > "$out/pages.jsonl"
firefight > "$out/firefight.jsonl"
run pages
run firefight --autoplay 15
ls "$out"/*.png
