#!/usr/bin/env bash
# The same game in WebAssembly: the runner built for node (SITE/zyndrax-run.js)
# against the native one (BUILD/zyndrax-run) on every shipped level, from its
# key script and from the native replay of it, once in one-switch play with
# the assists at half speed, and on the stress scene; the JSON of the world,
# the replays recorded and the snapshots must be the same bytes.
#   tests/web/same_game_test.sh BUILD SITE
set -euo pipefail
cd "$(dirname "$0")/../.."
native="$(realpath "$1")/zyndrax-run"
wasm="$(realpath "$2")/zyndrax-run.js"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
passed=0 failed=0

# Runs one case both ways: its name, then the runner's arguments with @ where
# each side's own output file names go.
same() {
  local name="$1"
  shift
  local n=() w=()
  for a in "$@"; do
    n+=("${a//@/$out/$name.native}")
    w+=("${a//@/$out/$name.wasm}")
  done
  "$native" "${n[@]}" >"$out/$name.native.json"
  node "$wasm" "${w[@]}" >"$out/$name.wasm.json"
  local ok=1
  for f in "$out/$name".native*; do
    cmp -s "$f" "${f/.native/.wasm}" || ok=0
  done
  if [ "$ok" = 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name: node's runner and the native one differ"
  fi
}

last_level="$(sed -n 's/.*lastLevel = \([0-9]*\);/\1/p' "$1/generated/version.h")"
for level in $(seq 1 "$last_level"); do
  name=$(printf level%02d "$level")
  grace=100
  [ "$level" = 1 ] && grace=0
  same "$name" --level "$level" --grace "$grace" --keys "tests/replays/$name.keys" --record @.zyr
  # The native replay, played back by both.
  same "$name-replay" --replay "$out/$name.native.zyr"
done
same stress --stress --frames 400 --snapshot 400:@.png
# One-switch play with both assists at half speed: the rules the assists change
# and the header the replay records are the same in the browser.
same one-switch --level 8 --grace 100 --keys tests/replays/one-switch/level08.keys \
  --one-switch 16 --assist fuel --assist shield --speed 50 --record @.zyr

# A name that is no UTF-8: the native runner plays it, node's says in one line
# that it cannot be handed such a name, instead of failing on a file of another.
odd="$out/$(printf 'level\377.zyr')"
cp "$out/level01.native.zyr" "$odd"
"$native" --replay "$odd" >/dev/null || { echo "FAILED: the native runner did not play $odd"; failed=$((failed + 1)); }
status=0
node "$wasm" --replay "$odd" >/dev/null 2>"$out/odd.err" || status=$?
if [ "$status" = 2 ] && grep -q "node hands the runner only names in UTF-8" "$out/odd.err"; then
  passed=$((passed + 1))
else
  echo "FAILED: node's runner on a name that is no UTF-8 gave $status: $(cat "$out/odd.err")"
  failed=$((failed + 1))
fi
echo "node's runner against the native one: $passed passed, $failed failed"
[ "$failed" = 0 ]
