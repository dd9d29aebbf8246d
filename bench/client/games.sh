#!/usr/bin/env bash
# Render time of the catalogue and of a game page in headless Chromium against the local service.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec node "$here/games.mjs"
