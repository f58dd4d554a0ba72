#!/usr/bin/env bash
# The browser test (browser_test.py) with a Python that has Debian's websocket
# module, which a Python of its own on PATH may lack, and the level pack it adds
# on the page (scripts/lib/demo_pack.sh, made with the native build).
#   tests/web/browser_test.sh BUILD SITE    (build/ for zyndrax-menu-frame and zyndrax-run, build-web/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
python=python3
python3 -c 'import websocket' 2>/dev/null || python=/usr/bin/python3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
site=$(realpath "$2")
build=$(realpath "$1")
cd "$here/../.."
# shellcheck source=scripts/lib/demo_pack.sh
source scripts/lib/demo_pack.sh
make_demo_pack "$scratch/pack" "$scratch/red-dawn.zyp"
"$python" "$here/browser_test.py" "$site" "$build" "$(realpath data)" "$scratch/red-dawn.zyp"
