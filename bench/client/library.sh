#!/usr/bin/env bash
# The library page with 10,000 and 1,000 entries in headless Chromium (see library.mjs).
set -euo pipefail
exec node "$(cd "$(dirname "$0")" && pwd)/library.mjs" "$@"
