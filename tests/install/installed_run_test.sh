#!/usr/bin/env bash
# The installed game: installs the build into a scratch prefix, starts the
# launcher under Xvfb as a player who has never played, takes a screenshot with
# F12, quits from the main menu with 4 4, and checks what was written where.
#   installed_run_test.sh BUILD_DIR
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
build=$1

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

scratch=$(mktemp -d)
xvfb=""
game=""
cleanup() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -s "$scratch/game.log" ]; then sed 's/^/game: /' "$scratch/game.log"; fi
    exit 1
}

# Every file, its size and its time: the install must look the same after play.
listing() {
    (cd "$1" && find . -printf '%p %y %s %T@\n' | sort)
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/zyndrax libexec/zyndrax/zyndrax share/zyndrax/data/levels/1.dat \
    share/zyndrax/data/gfx/misc/player.bmp share/zyndrax/data/sound/music/list.dat \
    share/applications/zyndrax.desktop share/icons/hicolor/64x64/apps/zyndrax.png; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/zyndrax" ] || fail "the launcher cannot be run"
grep -qx 'Exec=zyndrax' "$prefix/share/applications/zyndrax.desktop" || fail "the menu entry"
# A PNG signature and a 64 x 64 header.
icon_head=$(od -An -tx1 -N24 "$prefix/share/icons/hicolor/64x64/apps/zyndrax.png" | tr -d ' \n')
[ "$icon_head" = "89504e470d0a1a0a0000000d4948445200000040""00000040" ] ||
    fail "the icon is not a 64 x 64 PNG: $icon_head"
if find "$prefix" -name progress.dat -o -name highscores.dat | grep -q .; then
    fail "the install holds a player's files"
fi
listing "$prefix" >"$scratch/before"

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"

home=$scratch/home
data_home=$scratch/xdg
mkdir -p "$home"
HOME=$home XDG_DATA_HOME=$data_home SDL_AUDIODRIVER=dummy "$prefix/bin/zyndrax" \
    >"$scratch/game.log" 2>&1 &
game=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zyndrax$' | head -1) ||
    fail "no window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
xdotool key F12
sleep 0.5
xdotool key 4
sleep 0.3
xdotool key 4
for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the game exited with status $status"

folder=$data_home/zyndrax
[ "$(cat "$folder/data/progress.dat")" = "$(printf ' 1\r\n 0\r')" ] ||
    fail "progress.dat was not written in $folder/data"
[ -f "$folder/data/highscores.dat" ] || fail "highscores.dat was not written in $folder/data"
for part in gfx sound levels; do
    [ -L "$folder/data/$part" ] &&
        [ "$(readlink -f "$folder/data/$part")" = "$(readlink -f "$prefix/share/zyndrax/data/$part")" ] ||
        fail "data/$part is not a link to the install"
done
shots=$(find "$folder/screenshots" -name 'zyndrax-*.png' | wc -l)
[ "$shots" -eq 1 ] || fail "F12 gave $shots screenshots"
if [ -e "$home/.local/share/zyndrax" ]; then fail "HOME was used despite XDG_DATA_HOME"; fi
listing "$prefix" >"$scratch/after"
diff "$scratch/before" "$scratch/after" >/dev/null || fail "the game wrote into the install"
echo "installed run: ok"
