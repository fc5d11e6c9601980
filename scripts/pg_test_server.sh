#!/usr/bin/env bash
# A private PostgreSQL server for the results store's tests, on a Unix socket only.
#   pg_test_server.sh start FOLDER   a fresh cluster in FOLDER/data, socket in FOLDER, user
#                                    "quelvane" trusted, database "quelvane"
#   pg_test_server.sh stop FOLDER    stops it and removes FOLDER
# The server refuses to run as root, so under root the cluster belongs to the user postgres
# (or nobody). When no server can be started, FOLDER/unavailable.txt says why and the tests
# that need it skip with that text; the script itself succeeds so that the rest still run.
set -uo pipefail
action="${1:-}"
folder="${2:-}"
port=54329
if [ -z "$action" ] || [ -z "$folder" ]; then
  echo "usage: $0 start|stop FOLDER" >&2
  exit 2
fi

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
owner="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id postgres >/dev/null 2>&1 || owner=nobody
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}

unavailable() {
  mkdir -p "$folder"
  echo "$*" >"$folder/unavailable.txt"
  echo "PostgreSQL test server not started: $*" >&2
  exit 0
}

stop() {
  if [ -n "$bin" ] && [ -f "$folder/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
}

case "$action" in
  stop)
    stop
    ;;
  start)
    stop
    [ -x "$bin/initdb" ] || unavailable "no PostgreSQL server installed (Debian package postgresql; scripts/setup.sh installs it)"
    mkdir -p "$folder" || unavailable "cannot make $folder"
    [ "$(id -u)" -eq 0 ] && chown "$owner" "$folder"
    as_owner "$bin/initdb" -D "$folder/data" -U quelvane -A trust -E UTF8 -N \
      >"$folder/initdb.log" 2>&1 || unavailable "initdb failed: $(tail -n 3 "$folder/initdb.log" | tr '\n' ' ')"
    as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
      -o "-k $folder -p $port -c listen_addresses= -c fsync=off -c max_connections=40" start \
      >/dev/null 2>&1 || unavailable "the server did not start: $(tail -n 3 "$folder/server.log" | tr '\n' ' ')"
    as_owner "$bin/createdb" -h "$folder" -p "$port" -U quelvane quelvane \
      >>"$folder/initdb.log" 2>&1 || unavailable "createdb failed"
    echo "PostgreSQL test server on $folder/.s.PGSQL.$port"
    ;;
  *)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
