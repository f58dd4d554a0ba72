#!/usr/bin/env bash
# The installed game: installs the build into a scratch prefix, checks what is
# where and what the command line answers, starts the launcher under Xvfb as a
# player who has never played, takes a screenshot with F12, turns the music
# down on the help and options screen (F1), quits from the main menu with 4 4,
# and checks what was written where.
#   installed_run_test.sh BUILD_DIR VERSION
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
build=$1
version=$2
here=$(dirname "$0")
# shellcheck source=tests/install/x_display.sh
source "$here/x_display.sh"

scratch=$(mktemp -d)
game=""
trap 'stop_game_and_display; rm -rf "$scratch"' EXIT

# Every file, its size and its time: the install must look the same after play.
listing() {
    (cd "$1" && find . -printf '%p %y %s %T@\n' | sort)
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.zyndrax.Zyndrax
for f in bin/zyndrax bin/zyndrax-run bin/zyndrax-lint bin/zyndrax-map bin/zyndrax-autopilot \
    libexec/zyndrax/zyndrax share/zyndrax/data/levels/1.dat \
    share/zyndrax/data/gfx/misc/player.bmp share/zyndrax/data/sound/music/list.dat \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/zyndrax.6 \
    share/man/man6/zyndrax-autopilot.6; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for f in bin/zyndrax bin/zyndrax-run; do
    [ -x "$prefix/$f" ] || fail "$f cannot be run"
done
grep -qx 'Exec=zyndrax %f' "$prefix/share/applications/$id.desktop" || fail "the menu entry"
grep -qx 'MimeType=application/x-zyndrax-replay;' "$prefix/share/applications/$id.desktop" ||
    fail "the menu entry does not open replays"
grep -q 'type="application/x-zyndrax-replay"' "$prefix/share/mime/packages/$id.xml" ||
    fail "the replay file type is not installed"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metadata's release is not $version"
# A PNG signature and a header of the folder's size.
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$icon" ] || fail "no $size x $size icon"
    side=$(printf '%08x' "$size")
    head=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    [ "$head" = "89504e470d0a1a0a0000000d49484452$side$side" ] ||
        fail "the $size x $size icon is not a PNG of that size: $head"
done
if find "$prefix" -name progress.dat -o -name highscores.dat | grep -q .; then
    fail "the install holds a player's files"
fi

# The command line through the launcher: the status and the first lines of
# standard output and standard error.
answers() {
    local status=0
    HOME=$scratch/home-cli "$prefix/bin/zyndrax" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    echo "$status;$(head -1 "$scratch/out");$(head -1 "$scratch/err")"
}
usage="usage: zyndrax [--help | --version | [OPTION]... [[--replay] FILE]]"
for row in "--version;0;zyndrax $version;" "--help;0;$usage;" \
    "--levels;2;;zyndrax: unknown option --levels" "--version x;2;;zyndrax: --help and --version take nothing else" \
    "--replay;2;;zyndrax: --replay needs a file"; do
    args=${row%%;*}
    # shellcheck disable=SC2086 # the arguments split at blanks on purpose
    got=$(answers $args)
    [ "$got" = "${row#*;}" ] || fail "zyndrax $args gave '$got', not '${row#*;}'"
done

# A folder named from where the launcher starts is that one, though the game
# runs in the player's folder: the save folder is made there, before the game
# refuses a level not reached.
mkdir -p "$scratch/cwd"
status=0
(cd "$scratch/cwd" && HOME=$scratch/home-cli "$prefix/bin/zyndrax" --save-dir saved --level 9) \
    >/dev/null 2>"$scratch/err" || status=$?
[ "$status" -eq 2 ] && grep -q "level 9 is not reached yet" "$scratch/err" ||
    fail "--level 9 gave status $status: $(cat "$scratch/err")"
[ -d "$scratch/cwd/saved" ] || fail "--save-dir saved was not taken from where the launcher started"

# A replay named with a leading dash after --replay is a file from where the
# launcher starts too: the game reads that file (and finds it no replay; its
# notice then waits for a key, which never comes here).
echo "not a replay" >"$scratch/cwd/-dash.zyr"
status=0
(cd "$scratch/cwd" && HOME=$scratch/home-cli SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    timeout 3 "$prefix/bin/zyndrax" --mute --replay -dash.zyr) </dev/null >/dev/null 2>"$scratch/err" ||
    status=$?
grep -q "cannot play $scratch/cwd/-dash.zyr: it is not a replay" "$scratch/err" ||
    fail "--replay -dash.zyr gave status $status: $(cat "$scratch/err")"

# Folders that cannot be made (files in their place, as in a home that cannot
# be written): the configuration folder, the player's data folder. The game
# still starts (here: and ends, on a display that does not exist) after one
# line naming zyndrax.
for case in .config .local; do
    blocked=$scratch/blocked$case
    mkdir -p "$blocked/home"
    : >"$blocked/home/$case"
    status=0
    HOME=$blocked/home DISPLAY=:9999 SDL_AUDIODRIVER=dummy timeout 10 "$prefix/bin/zyndrax" --mute \
        >/dev/null 2>"$scratch/err" || status=$?
    head -1 "$scratch/err" | grep -q "^zyndrax: cannot make " ||
        fail "with the $case folder blocked: $(cat "$scratch/err")"
    grep -q "zyndrax: no display could be opened" "$scratch/err" ||
        fail "with the $case folder blocked the game did not start: $(cat "$scratch/err")"
done

need_tools Xvfb xdotool
listing "$prefix" >"$scratch/before"
start_display

home=$scratch/home
data_home=$scratch/xdg
config_home=$scratch/xdg-config
mkdir -p "$home"
HOME=$home XDG_DATA_HOME=$data_home XDG_CONFIG_HOME=$config_home SDL_AUDIODRIVER=dummy \
    "$prefix/bin/zyndrax" >"$scratch/game.log" 2>&1 &
game=$!
find_window
xdotool key F12
sleep 0.5
press F1 Left Escape 4 4
expect_exit_0 "$game"
game=""

# A new level named from where the launcher starts is made there.
(cd "$scratch/cwd" && HOME=$home XDG_DATA_HOME=$data_home XDG_CONFIG_HOME=$config_home \
    SDL_AUDIODRIVER=dummy "$prefix/bin/zyndrax" --mute --edit new.dat) >"$scratch/game.log" 2>&1 &
game=$!
find_window
press Return ctrl+s Escape
expect_exit_0 "$game"
game=""
[ "$(wc -l <"$scratch/cwd/new.dat" 2>/dev/null)" = 1 ] ||
    fail "--edit new.dat did not save one line where the launcher started: $(cat "$scratch/cwd/new.dat" "$scratch/game.log" 2>&1)"

folder=$data_home/zyndrax
[ "$(cat "$folder/data/progress.dat")" = "$(printf ' 1\r\n 0\r')" ] ||
    fail "progress.dat was not written in $folder/data"
[ -f "$folder/data/highscores.dat" ] || fail "highscores.dat was not written in $folder/data"
for part in gfx sound levels; do
    [ -L "$folder/data/$part" ] &&
        [ "$(readlink -f "$folder/data/$part")" = "$(readlink -f "$prefix/share/zyndrax/data/$part")" ] ||
        fail "data/$part is not a link to the install"
done
grep -qx 'music_volume = 90' "$config_home/zyndrax/settings.ini" ||
    fail "the settings were not written in $config_home/zyndrax"
if find "$data_home" "$home" -name settings.ini | grep -q .; then fail "settings.ini is in the wrong place"; fi
shots=$(find "$folder/screenshots" -name 'zyndrax-*.png' | wc -l)
[ "$shots" -eq 1 ] || fail "F12 gave $shots screenshots"
if [ -e "$home/.local/share/zyndrax" ]; then fail "HOME was used despite XDG_DATA_HOME"; fi
listing "$prefix" >"$scratch/after"
diff "$scratch/before" "$scratch/after" >/dev/null || fail "the game wrote into the install"
echo "installed run: ok"
