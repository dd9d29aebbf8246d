#!/usr/bin/env bash
# An admin list of 100,000 rows paged and searched by the local service, against a trivial server.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[[ -f "$top/service/dist/cli.js" ]] || { echo "admin list bench: build the service first (cd service && npm run build)" >&2; exit 1; }
exec node "$top/bench/service/admin.mjs"
