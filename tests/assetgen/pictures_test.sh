#!/usr/bin/env bash
# The asset generator makes every picture twice; both runs must give the same
# bytes, and the same bytes as the shipped data/gfx, file for file.
#   pictures_test.sh GENERATOR SOURCE_DIR SCRATCH_DIR
set -euo pipefail
generator="$1"
source_dir="$2"
scratch="$3"
rm -rf "$scratch"
mkdir -p "$scratch"
"$generator" --pictures "$scratch/first"
"$generator" --pictures "$scratch/second"
diff -r "$scratch/first/gfx" "$scratch/second/gfx" || { echo "a second run made other bytes"; exit 1; }
diff -r "$scratch/first/gfx" "$source_dir/data/gfx" ||
  { echo "data/gfx is not what the asset generator makes"; exit 1; }
rm -rf "$scratch"
