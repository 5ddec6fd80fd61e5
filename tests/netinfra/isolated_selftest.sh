#!/usr/bin/env bash
# The isolation wrapper itself: exit codes, signals, nothing left running, the host's bus hidden,
# the private bus and Avahi with --bus, and the same as an ordinary user where the machine allows
# user namespaces.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
isolated=$root/scripts/isolated

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Counts processes whose command line is exactly $1 (a marker no other program uses).
running() {
  ps -eo args= | grep -cxF -- "$1" || true
}

# Whether no process runs "$1" within 30 s: the namespace's processes are killed as the wrapper
# ends, and a busy machine takes a moment to reap them.
gone() {
  for _ in $(seq 150); do
    [ "$(running "$1")" = 0 ] && return 0
    sleep 0.2
  done
  return 1
}

check_plain() {
  local runner=("$@") rc

  rc=0
  "${runner[@]}" "$isolated" sh -c 'exit 7' || rc=$?
  [ "$rc" = 7 ] || fail "exit code 7 came back as $rc"

  out=$("${runner[@]}" "$isolated" sh -c 'ip -o link | grep -c ": "; ip route show 224.0.0.0/4')
  [ "$(echo "$out" | head -1)" = 1 ] || fail "more than loopback in the namespace: $out"
  echo "$out" | grep -q "224.0.0.0/4 dev lo" || fail "multicast is not routed to loopback: $out"

  "${runner[@]}" "$isolated" sh -c '[ ! -e /run/dbus/system_bus_socket ]' ||
    fail "the host's system bus is reachable in the namespace"

  echo data | "${runner[@]}" "$isolated" cat | grep -qx data ||
    fail "standard input does not reach the command"

  "${runner[@]}" "$isolated" sh -c 'sleep 86399.25 & exit 0'
  gone "sleep 86399.25" || fail "a process of the command outlived it"

  rc=0
  timeout -s TERM 2 "${runner[@]}" "$isolated" sh -c 'sleep 86399.5' || rc=$?
  [ "$rc" = 124 ] || fail "timeout gave $rc"
  gone "sh -c sleep 86399.5" && gone "sleep 86399.5" || fail "SIGTERM did not end the command"
}

check_bus() {
  local runner=("$@") before after
  before=$(ls -a /run/dbus 2>/dev/null || true)
  "${runner[@]}" "$isolated" --bus sh -c '
    dbus-send --system --print-reply --dest=org.freedesktop.Avahi / org.freedesktop.Avahi.Server.GetState |
      grep -q "int32 2" || { echo "Avahi does not run" >&2; exit 1; }
    ip -4 -o addr show orvbus0 | grep -q 10.77.1.1/24 || { echo "orvbus0 is missing" >&2; exit 1; }
    avahi-publish -s "Selftest" _orvself._tcp 4242 >/dev/null 2>&1 &
    for _ in $(seq 50); do
      avahi-browse -rtp _orvself._tcp |
        grep -q "^=;orvbus0;IPv4;Selftest;_orvself._tcp;local;.*;10.77.1.1;4242;" && exit 0
      sleep 0.2
    done
    echo "the published service was not resolved" >&2
    exit 1' || fail "the private bus does not serve"
  after=$(ls -a /run/dbus 2>/dev/null || true)
  [ "$before" = "$after" ] || fail "the host's /run/dbus changed"
  [ -e /run/avahi-daemon ] && [ ! -e /run/avahi-daemon/pid ] && fail "avahi left a trace in the host's /run"

  local rc=0
  "${runner[@]}" "$isolated" --bus sh -c 'exit 5' || rc=$?
  [ "$rc" = 5 ] || fail "exit code 5 came back as $rc under --bus"
}

echo "== as $(id -un)"
check_plain env
check_bus env

if [ "$(id -u)" = 0 ]; then
  user=nobody
  if ! runuser -u "$user" -- unshare --user --map-root-user true 2>/dev/null; then
    echo "SKIP: this machine gives ordinary users no user namespaces"
  elif ! runuser -u "$user" -- test -x "$isolated"; then
    echo "SKIP: $user cannot reach $isolated"
  else
    echo "== as $user"
    check_plain runuser -u "$user" --
    check_bus runuser -u "$user" --
  fi
fi
echo PASS
