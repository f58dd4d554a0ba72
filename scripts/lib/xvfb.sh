# shellcheck shell=bash
# A display of its own for the scripts and tests that open a real window.
# Sourced. Xvfb picks a free display number itself and tells it on a file
# descriptor (-displayfd), so two displays started at once never take the same
# one; it is stopped by its pid.

xvfb_pid=""

# start_xvfb WIDTHxHEIGHTxDEPTH: starts Xvfb with one screen of that size and
# exports DISPLAY; false when it did not say its display within 10 seconds.
start_xvfb() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$number" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  DISPLAY=":$(cat "$number")"
  rm -f "$number"
  [ "$DISPLAY" != : ] || return 1
  export DISPLAY
}

# Stops the Xvfb that start_xvfb started, if it runs.
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
}
