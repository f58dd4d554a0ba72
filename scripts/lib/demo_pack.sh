# shellcheck shell=bash
# A level pack to show and to test with: the shipped levels 1 and 2, their
# proofs recorded by zyndrax-run from their key scripts, and a sky of the pack's
# own (the shipped one turned red, a picture that plays no part in play, so the
# proofs hold). Sourced; run from the repository's root with build/ built.

# make_demo_pack FOLDER OUT.zyp: makes the pack's folder and builds the pack.
make_demo_pack() {
  local folder=$1 out=$2 n
  rm -rf "$folder"
  mkdir -p "$folder/levels" "$folder/proofs" "$folder/gfx/backgrounds"
  for n in 1 2; do
    cp "data/levels/$n.dat" "$folder/levels/"
    build/zyndrax-run --level "$n" --keys "tests/replays/level0$n.keys" --grace $(((n - 1) * 100)) \
      --record "$folder/proofs/$n.zyr" >/dev/null || return 1
  done
  convert data/gfx/backgrounds/sky.bmp -channel G,B -evaluate multiply 0.3 +channel \
    -type truecolor "BMP3:$folder/gfx/backgrounds/sky.bmp" || return 1
  local version
  version=$(sed -n 's/^project(Zyndrax VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  cat >"$folder/pack.ini" <<INI
id = red-dawn
title = Red Dawn
author = The Zyndrax developers
version = 1
licence = all rights reserved
description = The first two levels under a red sky.
game = $version
INI
  build/zyndrax-pack build "$folder" "$out" >/dev/null
}
