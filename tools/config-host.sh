#!/usr/bin/env bash
# Starts a local HTTPS configuration host serving assets/remote-config/ (its own throw-away
# certificate authority, written to a temporary folder) and prints the command that runs the
# game against it. Ctrl-C stops it. Extra options go to the host (--port N, --delay S).
set -euo pipefail
cd "$(dirname "$0")/.."
host=build/release/tools/config_host/kestrel-config-host
if [ ! -x "$host" ]; then tools/setup.sh release >&2; fi
cmake --build build/release --target kestrel-config-host >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-config-host.XXXXXX")
trap 'rm -rf "$dir"' EXIT
"$host" --root assets/remote-config --ca-out "$dir/ca.pem" --game build/release/src/kestrel "$@"
