#!/usr/bin/env bash
# Builds the programs the start-up and memory benchmarks measure as they ship: optimised, with the
# package's compiler flags, in build/shell-release beside the debug build the tests use.
# Ninja rebuilds only what changed, so every benchmark may call this.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build/shell-release"
cmake -S "$top/shell" -B "$out" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DVANTOR_CLIENT_DIR="$top/build/client" \
  -DVANTOR_BROTLI_QUALITY="${VANTOR_BROTLI_QUALITY:-11}" \
  -DVANTOR_BIN_DIR="$out/bin" >/dev/null
cmake --build "$out" -j "$(nproc)" --target vantor-desktop vantor-desktop-automation vantor_bench_baseline vantor_bench_memory_baseline >/dev/null
