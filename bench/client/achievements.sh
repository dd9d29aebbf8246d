#!/usr/bin/env bash
# The achievement list of a game with 1,500 achievements: first screen, re-filter, search, scrolling.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec node "$here/achievements.mjs"
