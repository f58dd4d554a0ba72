# shellcheck shell=bash
# A throwaway PostgreSQL cluster for the board's tests: made in a temporary
# folder, listening on a free loopback port, stopped and removed by
# stop_postgres. initdb refuses root, so as root the cluster is the postgres
# user's (Debian's package makes that user). Sourced.

pg_bin=/usr/lib/postgresql/15/bin
pg_dir=""
pg_as=()

# A TCP port nothing listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start_postgres [MAX_CONNECTIONS]: exports BOARD_DB, the cluster's URL; false
# (with the server's log) when it did not start.
start_postgres() {
  local port
  pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/zyndrax-postgres-XXXXXX")
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$pg_dir"
    pg_as=(runuser -u postgres --)
  fi
  port=$(free_port)
  "${pg_as[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U board --auth=trust -E UTF8 >"$pg_dir/initdb.log" 2>&1 ||
    { cat "$pg_dir/initdb.log"; return 1; }
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 30 \
    -o "-p $port -k $pg_dir -c listen_addresses=127.0.0.1 -c max_connections=${1:-100} -c fsync=off" \
    start >/dev/null ||
    { cat "$pg_dir/server.log"; return 1; }
  export BOARD_DB="postgresql://board@127.0.0.1:$port/postgres"
}

stop_postgres() {
  [ -n "$pg_dir" ] || return 0
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$pg_dir"
  pg_dir=""
}
