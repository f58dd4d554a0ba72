# shellcheck shell=bash
# The installed game in a window of its own: a display under Xvfb, the game's
# window on it and keys pressed as a player presses them. Sourced by the tests
# of the installed game, which keep their files in $scratch, the game's output
# in $scratch/game.log, and the game's pid in $game.

# shellcheck source=scripts/lib/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"

# Says what failed, shows what the game printed, and ends the test.
fail() {
    echo "FAIL: $*"
    if [ -s "${scratch:-}/game.log" ]; then sed 's/^/game: /' "$scratch/game.log"; fi
    exit 1
}

# Ends the game and the display when they are still running.
stop_game_and_display() {
    if [ -n "${game:-}" ]; then kill "$game" 2>/dev/null || true; fi
    stop_xvfb
    wait 2>/dev/null || true
    game=""
}

# Exits 77 (skipped) unless every tool named is installed.
need_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

# Starts Xvfb on a free display and exports DISPLAY.
start_display() {
    start_xvfb 1024x768x24 || fail "Xvfb did not start"
}

# Waits for the game's window and gives it the keyboard.
find_window() {
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zyndrax$' | head -1) ||
        fail "no window"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 1
}

# Each key in turn, a little apart, so that every menu sees it.
press() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.4
    done
}

# Waits up to 10 s for the process to end and fails unless it ended with 0.
expect_exit_0() {
    local status=0
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then fail "the game did not end"; fi
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "the game exited with status $status"
}
