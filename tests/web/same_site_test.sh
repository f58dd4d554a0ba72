#!/usr/bin/env bash
# The site is the same bytes wherever it is built: no file of SITE holds the
# absolute path of the checkout or of the site. With --rebuild, the commit
# checked out is also cloned into another folder and built there with ./web
# (a few minutes), and every file of the two sites must be the same.
#   tests/web/same_site_test.sh SITE [--rebuild]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
site=$(realpath "$1")
failed=0

for path in "$root" "$site"; do
  while IFS= read -r file; do
    echo "FAILED: ${file#"$site"/} holds the path $path"
    failed=1
  done < <(grep -rlF "$path" "$site" || true)
done

if [ "${2:-}" = --rebuild ]; then
  other=$(mktemp -d)
  trap 'rm -rf "$other"' EXIT
  git clone -q "$root" "$other/elsewhere"
  git -C "$other/elsewhere" checkout -q "$(git rev-parse HEAD)"
  "$other/elsewhere/web" >"$other/web.log" 2>&1 || {
    cat "$other/web.log"
    exit 1
  }
  diff -r "$site" "$other/elsewhere/build-web" || {
    echo "FAILED: the site built in $other/elsewhere differs"
    failed=1
  }
fi
[ "$failed" = 0 ] && echo "the site holds no path of its checkout${2:+ and is the same built elsewhere}: ok"
exit "$failed"
