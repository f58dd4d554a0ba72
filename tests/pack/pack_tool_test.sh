#!/usr/bin/env bash
# zyndrax-pack and zyndrax --install on a folder of two shipped levels with
# their proofs (the replays the shipped-level tests recorded):
#  - build makes a pack that unzip and Python's zip reader read, and check
#    passes it; a pack made by zip -9 passes check too;
#  - build refuses the folder with a proof removed, with a level changed after
#    its proof was made, and with a lint error in a level, naming it, and
#    writes nothing; lint warnings are listed;
#  - check and zyndrax --install refuse every hostile pack of
#    scripts/lib/hostile_packs.py in one line naming the pack and the reason,
#    with no control character of the pack's names raw in it, and install nothing;
#  - without data/ in the working directory, check and --install say so;
#  - prove finds the proof of a short level that has none, and the folder builds.
#   pack_tool_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
pack=$build/zyndrax-pack
game=$build/zyndrax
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

# Runs the tool; the status, stdout and stderr land in $status, $out, $err.
run() {
  status=0
  "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

run "$pack" build "$good" "$scratch/two.zyp"
[ "$status" -eq 0 ] || fail "build: $status $out $err"
unzip -tq "$scratch/two.zyp" >/dev/null || fail "unzip does not read the pack"
python3 -c 'import sys, zipfile; assert zipfile.ZipFile(sys.argv[1]).testzip() is None' \
  "$scratch/two.zyp" || fail "Python's zip reader does not read the pack"
run "$pack" check "$scratch/two.zyp"
[ "$status" -eq 0 ] || fail "check of what build made: $status $err"
(cd "$good" && zip -9 -q -r "$scratch/zipped.zyp" pack.ini levels proofs)
run "$pack" check "$scratch/zipped.zyp"
[ "$status" -eq 0 ] || fail "check of what zip -9 made: $status $err"

# build refuses a spoilt copy of the folder in one line naming it, and writes nothing.
refused_build() {
  local what=$1 expected=$2
  run "$pack" build "$scratch/spoilt" "$scratch/spoilt.zyp"
  [ "$status" -eq 1 ] || fail "build with $what: status $status"
  [ "$err" = "zyndrax-pack: $scratch/spoilt: refused: $expected" ] ||
    fail "build with $what said: $err"
  [ ! -e "$scratch/spoilt.zyp" ] || fail "build with $what wrote the pack"
}
respoil() {
  rm -rf "$scratch/spoilt"
  cp -r "$good" "$scratch/spoilt"
}
respoil && rm "$scratch/spoilt/proofs/2.zyr"
refused_build "a proof removed" "level 2 has no proof (proofs/2.zyr, a replay that beats it)"
respoil && echo "SPACE: 40" >>"$scratch/spoilt/levels/2.dat"
refused_build "a level changed" "proofs/2.zyr was made on another text of levels/2.dat"
respoil && echo "ROCKET: 40" >>"$scratch/spoilt/levels/1.dat"
line=$(wc -l <"$scratch/spoilt/levels/1.dat")
refused_build "a lint error" "levels/1.dat:$line: unknown keyword 'ROCKET': the line is skipped"
respoil && echo "SPACE: 40.5" >>"$scratch/spoilt/levels/2.dat"
line=$(wc -l <"$scratch/spoilt/levels/2.dat")
refused_build "a warning and a level changed" "proofs/2.zyr was made on another text of levels/2.dat"
[ "$out" = "warning: levels/2.dat:$line: value '40.5' has a fraction: it reads as 40" ] ||
  fail "the warning was not listed: $out"

# Hostile packs: refused by the tool and by the game, which installs nothing.
python3 scripts/lib/hostile_packs.py "$good" "$scratch/hostile"
while IFS=$'\t' read -r name expected; do
  file=$scratch/hostile/$name.zyp
  run "$pack" check "$file"
  [ "$status" -eq 1 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
    [[ $err == "zyndrax-pack: $file: refused: "*"$expected"* ]] &&
    ! LC_ALL=C grep -q '[[:cntrl:]]' "$scratch/err" ||
    fail "check $name: status $status: $err"
  if [ -x "$game" ]; then
    run "$game" --save-dir "$scratch/saves-$name" --install "$file"
    [ "$status" -eq 1 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
      [[ $err == "zyndrax: $file: refused: "*"$expected"* ]] ||
      fail "zyndrax --install $name: status $status: $err"
    # The save folder's lock is the game's, which every run that may write holds.
    [ -z "$(ls -A "$scratch/saves-$name" | grep -vx .zyndrax.lock)" ] ||
      fail "zyndrax --install $name wrote something"
  fi
done <"$scratch/hostile/cases"
if [ -x "$game" ]; then
  run "$game" --save-dir "$scratch/saves" --install "$scratch/hostile/good.zyp"
  [ "$status" -eq 0 ] && [ -f "$scratch/saves/packs/first-two/v1/levels/2.dat" ] ||
    fail "zyndrax --install of the good pack: $status $out $err"
fi

# Where there is no data/, no proof can play: said so, not as a proof that fails.
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
run "$pack" check "$scratch/hostile/good.zyp"
[ "$status" -eq 2 ] && [[ $err == *"the game's content is not there (no folder data/gfx)"* ]] ||
  fail "check without data/: $status $err"
if [ -x "$game" ]; then
  run "$game" --save-dir "$scratch/elsewhere/saves" --install "$scratch/hostile/good.zyp"
  [ "$status" -eq 1 ] && [[ $err == *"refused: the game's content is not there"* ]] ||
    fail "zyndrax --install without data/: $status $err"
fi
cd "$source_dir"

# prove: the autopilot's proof of a short level makes the folder build.
short=$scratch/short
mkdir -p "$short/levels"
printf 'SPACE: 600\nPORTAL: 0\n' >"$short/levels/1.dat"
sed 's/^id = .*/id = short/' "$good/pack.ini" >"$short/pack.ini"
run "$pack" prove "$short" --jobs 2
[ "$status" -eq 0 ] && [ -f "$short/proofs/1.zyr" ] || fail "prove: $status $out $err"
run "$pack" build "$short" "$scratch/short.zyp"
[ "$status" -eq 0 ] || fail "build after prove: $status $err"
echo "zyndrax-pack and zyndrax --install: ok"
