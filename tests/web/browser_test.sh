#!/usr/bin/env bash
# The browser test (browser_test.py) with a Python that has Debian's websocket
# module, which a Python of its own on PATH may lack.
#   tests/web/browser_test.sh BUILD SITE    (build/ for zyndrax-menu-frame and zyndrax-run, build-web/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
python=python3
python3 -c 'import websocket' 2>/dev/null || python=/usr/bin/python3
exec "$python" "$here/browser_test.py" "$(realpath "$2")" "$(realpath "$1")" \
  "$(realpath "$here/../../data")"
