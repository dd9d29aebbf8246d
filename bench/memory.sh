#!/usr/bin/env bash
# Memory benchmark: PSS of the shell with all its child processes on the sign-in page and on the
# demo player's library, against a bare WebKitGTK window showing a trivial page, on a private
# Xvfb display and session bus. The local service the client build points at (127.0.0.1:8765)
# runs in a network namespace of the benchmark's own, so an open "make run" keeps its ports.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Measured as shipped: an optimised build, not the debug one the tests use.
[[ -n "${VANTOR_MEMORY_IN_NAMESPACE:-}" ]] || "$top/bench/release-build.sh"
programs="$top/build/shell-release"
release="$programs/bin/vantor-desktop"
test_program="$programs/test-bin/vantor-desktop-automation"
baseline="$programs/bench-bin/vantor_bench_memory_baseline"
client_window="$programs/bench-bin/vantor_bench_baseline"
client="$top/build/client"
service="$top/service/dist/cli.js"
for needed in "$release" "$test_program" "$baseline" "$service" "$client_window" "$client/index.html"; do
  [[ -e "$needed" ]] || { echo "memory: $needed is missing; run make build first" >&2; exit 1; }
done
run=("$top/scripts/with-display" node "$top/bench/memory/measure.mjs" "$release" "$test_program" "$baseline" "$service" "$client_window" "$client" "${RUNS:-3}")

# A network namespace of our own (as root, or as a user through a user namespace), with its
# loopback up; without one, the default ports must be free.
if [[ -z "${VANTOR_MEMORY_IN_NAMESPACE:-}" ]]; then
  for unshare in "unshare -n" "unshare -rn"; do
    if $unshare true 2>/dev/null; then
      exec $unshare env VANTOR_MEMORY_IN_NAMESPACE=1 "$0" "$@"
    fi
  done
  port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
  if port_taken 8765 || port_taken 8766; then
    echo "memory: no network namespace here and 127.0.0.1:8765/8766 are taken; stop make run / run-web first" >&2
    exit 1
  fi
else
  ip link set lo up
fi
exec "${run[@]}"
