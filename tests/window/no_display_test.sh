#!/usr/bin/env bash
# The game without a display it can show a window on: with DISPLAY unset, and
# with DISPLAY naming a display nobody serves, it says so in one line on stderr
# and exits with status 1 at once, writing nothing (SDL's off-screen drivers
# would run the menus unseen for ever).
#   no_display_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*"
    sed 's/^/game: /' "$scratch/err" "$scratch/out" 2>/dev/null || true
    exit 1
}

# A display number with neither a server nor a lock.
unserved=""
for n in $(seq 199 299); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then unserved=":$n"; break; fi
done
[ -n "$unserved" ] || fail "no free display number"

mkdir -p "$scratch/game"
cp -r "$(dirname "$0")/../../data" "$scratch/game/"
rm -f "$scratch/game/data/progress.dat" "$scratch/game/data/highscores.dat"
listing() {
    (cd "$scratch/game" && find . -printf '%p %y %s %T@\n' | sort)
}
listing >"$scratch/before"

for display in unset "$unserved"; do
    run=(env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u DISPLAY SDL_AUDIODRIVER=dummy)
    [ "$display" = unset ] || run+=(DISPLAY="$display")
    status=0
    (cd "$scratch/game" && timeout 10 "${run[@]}" "$build/zyndrax") >"$scratch/out" 2>"$scratch/err" ||
        status=$?
    [ "$status" -eq 1 ] || fail "DISPLAY $display: status $status, not 1"
    [ ! -s "$scratch/out" ] || fail "DISPLAY $display: the game wrote on stdout"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "no display could be opened" "$scratch/err" ||
        fail "DISPLAY $display: not one line saying no display could be opened"
    listing >"$scratch/after"
    diff "$scratch/before" "$scratch/after" >/dev/null || fail "DISPLAY $display: files were written"
done
echo "no display: ok"
