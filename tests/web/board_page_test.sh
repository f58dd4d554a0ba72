#!/usr/bin/env bash
# The board's page test (board_page_test.py) with a Python that has Debian's
# websocket module, from the repository's root.
#   tests/web/board_page_test.sh BUILD SITE    (build/ for zyndrax-board and zyndrax-run, build-web/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
python=python3
python3 -c 'import websocket' 2>/dev/null || python=/usr/bin/python3
cd "$here/../.."
exec "$python" "$here/board_page_test.py" "$(realpath "$1")/zyndrax-board" \
  "$(realpath "$1")/zyndrax-run" "$(realpath "$2")"
