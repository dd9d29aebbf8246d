#!/usr/bin/env bash
# Main-thread load of the public pages' animations while the visitor does nothing, in headless Chromium.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec node "$here/public.mjs"
