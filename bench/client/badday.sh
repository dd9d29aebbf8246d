#!/usr/bin/env bash
# The client on a bad day: first paint with a slow service and the way back after an outage.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec node "$here/badday.mjs"
