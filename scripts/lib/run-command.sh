# shellcheck shell=bash
# Sourced by the isolation scripts: run_command COMMAND... runs COMMAND as a child (these scripts are
# often PID 1 of a namespace, where a command run by exec would ignore SIGTERM), keeps its standard
# input, passes SIGTERM, SIGINT and SIGHUP on to it, waits for it and returns its exit status.

run_command() {
  "$@" <&0 &
  local child=$! rc
  # shellcheck disable=SC2064
  trap "kill -TERM $child 2>/dev/null || true" TERM INT HUP
  while :; do
    rc=0
    wait "$child" || rc=$?
    # A trapped signal interrupts wait while the child still runs (or is not yet reaped).
    kill -0 "$child" 2>/dev/null || break
  done
  trap - TERM INT HUP
  return "$rc"
}
