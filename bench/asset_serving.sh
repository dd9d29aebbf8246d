#!/usr/bin/env bash
# Asset-serving benchmark: every entry of the embedded table served once through the app protocol,
# against reading and Brotli-decoding them in a plain loop. Measured on an optimised build of its
# own (build/bench-assets), with the release build's Brotli quality unless BROTLI_QUALITY says
# otherwise. Exits non-zero when the ratio is over its budget of 1.5.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_BENCH_BUILD_DIR:-$top/build/bench-assets}
client=${VANTOR_CLIENT_DIR:-$top/build/client}
quality=${BROTLI_QUALITY:-11}

if [[ ! -f "$client/index.html" ]]; then
  echo "asset serving: no client build output at $client (run make client)" >&2
  exit 1
fi
mkdir -p "$build"
cmake -S "$top/shell" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF \
  -DVANTOR_CLIENT_DIR="$client" -DVANTOR_BROTLI_QUALITY="$quality" >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "${JOBS:-2}" --target vantor_bench_assets >"$build/build.log" 2>&1 \
  || { cat "$build/build.log" >&2; exit 1; }
"$build/vantor_bench_assets" "${ROUNDS:-7}"
