#!/usr/bin/env bash
# Fuzzes the level loader, the driver's request reader and the two configuration readers under AddressSanitizer and
# UndefinedBehaviorSanitizer with libFuzzer (needs clang: apt-get install clang libclang-rt-14-dev).
# Usage: tools/fuzz.sh [seconds per target, default 600] [target ...]
# Builds into build/fuzz; corpora grow in build/fuzz/corpus/<target>, crashes land in
# build/fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_level_loader fuzz_driver_request fuzz_xml_readers)

missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "fuzz: installing ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

dir=build/fuzz
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTREL_FUZZ=ON -DKESTREL_SANITIZE=ON -DKESTREL_TESTS=OFF -DKESTREL_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  crashes="$dir/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  case "$t" in
    fuzz_level_loader) seeds=(assets/levels tests/fixtures/levels) ;;
    fuzz_driver_request) seeds=(fuzz/corpus/driver) ;;
    fuzz_xml_readers) seeds=(fuzz/corpus/xml) ;;
    *) seeds=() ;;
  esac
  echo "== $t: $seconds s" >&2
  if ! "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" "${seeds[@]}"; then
    echo "== $t: found a fault, see $crashes" >&2
    status=1
  fi
done
exit "$status"
