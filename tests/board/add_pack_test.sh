#!/usr/bin/env bash
# zyndrax-board add-pack on a pack of two shipped levels with their proofs
# (the replays the shipped-level tests recorded): it is added, and added again
# as known already; every hostile pack of scripts/lib/hostile_packs.py is
# refused in one line naming the pack and the reason, status 1, and the
# database keeps no pack for it.
#   add_pack_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
board=$build/zyndrax-board
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
cd "$source_dir"

good=$scratch/two
mkdir -p "$good/levels" "$good/proofs"
for n in 1 2; do
  cp "data/levels/$n.dat" "$good/levels/$n.dat"
  cp "$build/tests/replays/level0$n.zyr" "$good/proofs/$n.zyr" ||
    fail "the shipped-level tests record the proofs"
done
printf 'id = first-two\ntitle = The First Two\nauthor = Tester\nversion = 1\nlicence = CC0\ngame = 1.0.0\n' \
  >"$good/pack.ini"
db=$scratch/board.db

run() {
  status=0
  "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}
packs() {
  python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM packs").fetchone()[0])' "$db"
}

python3 scripts/lib/hostile_packs.py "$good" "$scratch/hostile"
run "$board" add-pack "$scratch/hostile/good.zyp" --db "$db"
[ "$status" -eq 0 ] && [[ $out == *"pack first-two"*"added: 2 levels"* ]] ||
  fail "add-pack: $status $out $err"
run "$board" add-pack "$scratch/hostile/good.zyp" --db "$db"
[ "$status" -eq 0 ] && [[ $out == *"was known already"* ]] && [ "$(packs)" -eq 1 ] ||
  fail "add-pack again: $status $out $err"

while IFS=$'\t' read -r name expected; do
  file=$scratch/hostile/$name.zyp
  run "$board" add-pack "$file" --db "$db"
  [ "$status" -eq 1 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
    [[ $err == "zyndrax-board: $file: refused: "*"$expected"* ]] && [ "$(packs)" -eq 1 ] ||
    fail "add-pack $name: status $status: $err"
done <"$scratch/hostile/cases"

run "$board" add-pack "$scratch/none.zyp" --db "$db"
[ "$status" -eq 1 ] && [[ $err == *"refused: there is no such file" ]] ||
  fail "add-pack of no file: $status $err"
echo "add-pack: added, added again, $(wc -l <"$scratch/hostile/cases") hostile packs refused"
