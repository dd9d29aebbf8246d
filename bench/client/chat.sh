#!/usr/bin/env bash
# A conversation of 10,000 messages in headless Chromium (see chat.mjs).
set -euo pipefail
exec node "$(cd "$(dirname "$0")" && pwd)/chat.mjs" "$@"
