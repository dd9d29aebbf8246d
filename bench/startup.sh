#!/usr/bin/env bash
# Start-up benchmark: launch to the entry page's first paint, the shell against a bare WebKitGTK
# window that loads the same client files from disk. Medians over several runs, on a private
# Xvfb display and session bus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Measured as shipped: an optimised build, not the debug one the tests use.
"$top/bench/release-build.sh"
shell="$top/build/shell-release/bin/vantor-desktop"
baseline="$top/build/shell-release/bench-bin/vantor_bench_baseline"
client="$top/build/client"
for needed in "$shell" "$baseline" "$client/index.html"; do
  [[ -e "$needed" ]] || { echo "startup: $needed is missing; run make build first" >&2; exit 1; }
done
exec "$top/scripts/with-display" node "$top/bench/startup/measure.mjs" "$shell" "$baseline" "$client" "${RUNS:-15}" 2>/dev/null
