#!/usr/bin/env bash
# The Debian package: lintian finds no error in it. Then, as root or with
# passwordless sudo, it is installed into this machine with dpkg -i, a user
# made for the test plays the installed game under Xvfb (New Game, Escape,
# Quit, Quit) and runs an installed tool in the folder the game made, the
# files written there are checked, and the package and the user are removed
# again, leaving the machine as it was, on failure too.
#   package_test.sh DEB... (the game's package and its data package)
# Exits 77 (skipped) when it may not install packages or lacks Xvfb or xdotool.
set -euo pipefail
debs=("$@")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/install/x_display.sh
source "$here/x_display.sh"

scratch=$(mktemp -d)
game=""
installed=""
user=""
sudo=""
# dpkg, waiting while another program (apt, say) holds its lock, for up to five minutes.
dpkg_waiting() {
    local tries=0
    while ! $sudo dpkg "$@" >"$scratch/dpkg.log" 2>&1; do
        grep -q 'lock' "$scratch/dpkg.log" && [ $((tries += 1)) -le 60 ] || return 1
        sleep 5
    done
}

cleanup() {
    stop_game_and_display
    if [ -n "$installed" ]; then dpkg_waiting --purge zyndrax zyndrax-data || true; fi
    if [ -n "$user" ]; then $sudo userdel --remove "$user" 2>/dev/null || true; fi
    installed="" user=""
}
trap 'cleanup; rm -rf "$scratch"' EXIT

echo "lintian $(for d in "${debs[@]}"; do basename "$d"; done | tr '\n' ' '):"
status=0
lintian --fail-on error --display-info "${debs[@]}" >"$scratch/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian" || echo "  nothing to report"
[ "$status" -eq 0 ] || fail "lintian found errors"

if [ "$(id -u)" -ne 0 ]; then
    if ! sudo -n true 2>/dev/null; then
        echo "skipped: installing the package needs root or passwordless sudo"
        exit 77
    fi
    sudo="sudo -n"
fi
need_tools Xvfb xdotool
# Two checks on one machine take turns: one package of the game at a time.
exec 9>"${TMPDIR:-/tmp}/zyndrax-package-test.lock"
flock 9
known() {
    dpkg-query -W zyndrax >/dev/null 2>&1 || dpkg-query -W zyndrax-data >/dev/null 2>&1
}
if known; then
    fail "dpkg knows a zyndrax package on this machine already: the test leaves it alone"
fi

user=zyndrax-test-$$
if id "$user" >/dev/null 2>&1; then
    user=""
    fail "a user zyndrax-test-$$ exists already"
fi
$sudo useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
installed=yes
dpkg_waiting -i "${debs[@]}" || { cat "$scratch/dpkg.log"; fail "dpkg -i"; }

# As the user, in a login's plain environment; /usr/games on PATH as on Debian.
as_user() {
    $sudo runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/games DISPLAY="${DISPLAY:-}" \
        SDL_AUDIODRIVER=dummy "$@"
}

version=$(dpkg-query -W -f='${Version}' zyndrax)
[ "$(as_user zyndrax --version)" = "zyndrax $version" ] ||
    fail "zyndrax --version does not say $version"

start_display
as_user timeout 60 zyndrax >"$scratch/game.log" 2>&1 &
game=$!
find_window
press 2 2
sleep 1
press Escape 2 2 4 4
expect_exit_0 "$game"
game=""

folder=$home/.local/share/zyndrax
expect_file() {
    printf "$2" | $sudo cmp -s - "$folder/data/$1" || fail "data/$1 is not as expected"
    [ "$($sudo stat -c %U "$folder/data/$1")" = "$user" ] || fail "data/$1 is not the user's"
}
expect_file progress.dat ' 1\r\n 0\r\n'
entry='\r\n 0\r\n'
expect_file highscores.dat "$entry$entry$entry$entry$entry$entry$entry$entry"
for part in gfx sound levels; do
    [ "$($sudo readlink -f "$folder/data/$part")" = "/usr/share/games/zyndrax/$part" ] ||
        fail "data/$part is not a link to the installed content"
done
[ -z "$(dpkg --verify zyndrax)" ] || fail "the installed files changed: $(dpkg --verify zyndrax)"

# The tools read data/ in the working directory: the player's folder has it.
as_user sh -c "cd '$folder' && zyndrax-run --level 1 --keys /dev/stdin" \
    <"$here/../replays/level01.keys" >"$scratch/run.json" ||
    fail "zyndrax-run in the player's folder"
grep -q '"levelComplete":true' "$scratch/run.json" || fail "the installed zyndrax-run lost level 1"
[ -z "$(MANWIDTH=80 man --warnings 6 zyndrax-run 2>&1 >/dev/null)" ] ||
    fail "the installed manual page warns"

cleanup
if known; then fail "a package is still known to dpkg"; fi
[ ! -e /usr/share/games/zyndrax ] && [ ! -e /usr/games/zyndrax ] || fail "files are left"
if id "zyndrax-test-$$" >/dev/null 2>&1 || [ -e "$home" ]; then fail "the user is left"; fi
echo "package test: ok"
