#!/usr/bin/env bash
# The level editor in a real window under Xvfb, driven by xdotool as a player
# types: zyndrax --edit on a scratch level, the keyboard contract (the arrows,
# Tab, Enter, Ctrl+Z, Ctrl+S, F5, Escape), the file checked after each save,
# play from the cursor seen in the window (the status bars of play) within a
# second of F5, and back in the editor with its history; the mouse's click and
# right click at the window's pixels. Then --edit on a
# folder: refused with one line and status 2, nothing written.
#   editor_window_test.sh BUILD_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$0")
# shellcheck source=tests/install/x_display.sh
source "$here/../install/x_display.sh"
need_tools Xvfb xdotool import convert

scratch=$(mktemp -d)
game=""
trap 'stop_game_and_display; rm -rf "$scratch"' EXIT

mkdir -p "$scratch/data"
for part in gfx sound levels; do ln -s "$(realpath "$here/../../data/$part")" "$scratch/data/$part"; done
level='SPACE: 100\nALIEN: 50\n'
printf "$level" >"$scratch/mine.dat"

expect_file() {
    printf "$1" | cmp -s - "$scratch/mine.dat" || fail "$2: mine.dat holds $(od -c "$scratch/mine.dat" | head -n 4)"
}

pixel() {
    import -window "$window" "$scratch/shot.png"
    convert "$scratch/shot.png" -format "%[hex:p{$1,$2}]" info:
}

start_display
(cd "$scratch" && exec env SDL_AUDIODRIVER=dummy timeout 120 "$build/zyndrax" --edit mine.dat) \
    >"$scratch/game.log" 2>&1 &
game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zyndrax$' | head -1) || fail "no window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1

# The cursor starts at x 0, y 200: four steps right, FLAME (the table's second), placed.
press Right Right Right Right Tab Return ctrl+z ctrl+s
expect_file "$level" "a thing placed then undone, saved"
press Return ctrl+s
expect_file 'SPACE: 32\nFLAME: 200\nSPACE: 68\nALIEN: 50\n' "a flame placed at x 32, saved"

# The editor's own top bar is black; play shows the fuel bar (red) there instead.
[ "$(pixel 12 3)" != FF0000 ] || fail "the editor shows play's fuel bar"
start=$(date +%s%N)
xdotool key F5
seen=""
for _ in $(seq 20); do
    if [ "$(pixel 12 3)" = FF0000 ]; then seen=yes; break; fi
done
elapsed=$((($(date +%s%N) - start) / 1000000))
[ -n "$seen" ] || fail "F5 showed no play"
[ "$elapsed" -lt 1000 ] || fail "play's first frame came $elapsed ms after F5"
echo "play's first frame seen $elapsed ms after F5"
sleep 0.5
press Escape
[ "$(pixel 12 3)" != FF0000 ] || fail "Escape did not end the play"
press ctrl+z ctrl+s
expect_file "$level" "undone after play: the history kept"

# The mouse: a click places where the pointer is, on the 8-pixel grid (the view
# starts 8 px left of the level: the window's x 150 is the level's 142, 144 on
# the grid); a right click deletes what is there.
xdotool mousemove --window "$window" 150 250 click 1
sleep 0.4
press ctrl+s
expect_file 'SPACE: 100\nALIEN: 50\nSPACE: 44\nFLAME: 248\n' "a click placed a flame at 144, 248"
xdotool click 3
sleep 0.4
xdotool mousemove --window "$window" 400 4
press ctrl+s
expect_file 'SPACE: 100\nALIEN: 50\nSPACE: 44\n' "a right click deleted it"
press Escape
expect_exit_0 "$game"
game=""

mkdir "$scratch/game" "$scratch/game/folder"
mv "$scratch/data" "$scratch/game/"
listing() {
    (cd "$scratch/game" && find . -printf '%p %y %s\n' | sort)
}
listing >"$scratch/before"
status=0
(cd "$scratch/game" && timeout 10 "$build/zyndrax" --edit folder) >"$scratch/out" 2>"$scratch/err" ||
    status=$?
[ "$status" -eq 2 ] || fail "--edit on a folder: status $status, not 2"
[ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "cannot edit folder" "$scratch/err" ||
    fail "--edit on a folder: not one line: $(cat "$scratch/err")"
listing >"$scratch/after"
diff "$scratch/before" "$scratch/after" >/dev/null || fail "--edit on a folder wrote files"
echo "the editor in a window: ok"
