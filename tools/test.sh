#!/usr/bin/env bash
# Sets up, builds and runs every test twice: the release build, then the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer). Fails when either run fails.
set -uo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Warnings are errors here, so CI refuses code that warns.
export KESTREL_WERROR="${KESTREL_WERROR:-ON}"
jobs="$(nproc)"
status=0
for kind in release asan; do
  echo "== $kind: build" >&2
  if ! tools/setup.sh "$kind"; then
    echo "== $kind: build failed" >&2
    status=1
    continue
  fi
  echo "== $kind: tests" >&2
  if ! (cd "build/$kind" && ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 300); then
    echo "== $kind: tests failed" >&2
    status=1
  fi
done
exit "$status"
