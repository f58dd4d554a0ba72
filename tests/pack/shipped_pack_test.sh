#!/usr/bin/env bash
# The 17 shipped levels as a level pack: their proofs are the replays the
# shipped-level tests recorded (build/tests/replays/levelNN.zyr, level 1 with a
# fresh start's grace, the others without), the pack is built by zyndrax-pack,
# read by unzip, and passes zyndrax-pack check. It stays as build/zyndrax.zyp.
#   shipped_pack_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build=$2
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
folder=$scratch/pack
fail() {
  echo "FAIL: $*"
  exit 1
}

mkdir -p "$folder/levels" "$folder/proofs"
count=0
for level in "$source_dir"/data/levels/*.dat; do
  n=$(basename "$level" .dat)
  cp "$level" "$folder/levels/$n.dat"
  proof=$build/tests/replays/level$(printf %02d "$n").zyr
  [ -f "$proof" ] || fail "$proof is missing: the shipped-level tests record it"
  cp "$proof" "$folder/proofs/$n.zyr"
  count=$((count + 1))
done
cat >"$folder/pack.ini" <<INI
id = zyndrax
title = Zyndrax
author = The Zyndrax developers
version = $version
licence = all rights reserved
description = The game's own $count levels, as a pack.
game = $version
INI
cd "$source_dir"
"$build/zyndrax-pack" build "$folder" "$build/zyndrax.zyp" >"$scratch/built" ||
  fail "zyndrax-pack build: $(cat "$scratch/built")"
grep -q "zyndrax.zyp: pack zyndrax, \"Zyndrax\" version $version .*: $count levels, each beaten by its proof" \
  "$scratch/built" || fail "$(head -1 "$scratch/built")"
if command -v unzip >/dev/null; then
  unzip -tq "$build/zyndrax.zyp" >/dev/null || fail "unzip does not read build/zyndrax.zyp"
fi
"$build/zyndrax-pack" check "$build/zyndrax.zyp" >"$scratch/checked" ||
  fail "zyndrax-pack check: $(cat "$scratch/checked")"
cmp -s <(tail -n +2 "$scratch/built") <(tail -n +2 "$scratch/checked") ||
  fail "the levels' SHA-256 differ between build and check"
echo "the shipped levels as a pack: ok"
