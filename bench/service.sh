#!/usr/bin/env bash
# Local service under load, as ratios against a trivial Node server answering the same bytes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[[ -f "$top/service/dist/cli.js" ]] || { echo "service bench: build the service first (cd service && npm run build)" >&2; exit 1; }
exec node "$top/bench/service/run.mjs"
