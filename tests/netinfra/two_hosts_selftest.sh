#!/usr/bin/env bash
# Runs under scripts/lib/two-hosts --bus: the two hosts must hear each other's multicast datagrams and
# see each other's mDNS services, through the library's own classes (netinfra_probe).
# usage: two_hosts_selftest.sh PATH_TO_NETINFRA_PROBE
set -euo pipefail
probe=$1
source "$(dirname "$0")/../support/two-hosts-test.sh"

echo "== multicast: a datagram from host a reaches host b"
"$on_host" b "$probe" listen 239.255.77.1 47001 10000 >"$work/listen-b" &
listener=$!
wait_for_line "$work/listen-b" '^listening'
"$on_host" a "$probe" send 239.255.77.1 47001 hello-from-a 10 100 || fail "sending failed"
wait "$listener" || fail "host b heard nothing"
grep -qx "from $ORVANTA_HOST_A_IP hello-from-a" "$work/listen-b" || fail "unexpected datagram"

echo "== multicast: and back from host b to host a"
"$on_host" a "$probe" listen 239.255.77.2 47002 10000 >"$work/listen-a" &
listener=$!
wait_for_line "$work/listen-a" '^listening'
"$on_host" b "$probe" send 239.255.77.2 47002 hello-from-b 10 100 || fail "sending failed"
wait "$listener" || fail "host a heard nothing"
grep -qx "from $ORVANTA_HOST_B_IP hello-from-b" "$work/listen-a" || fail "unexpected datagram"

echo "== mDNS: host a finds, resolves and loses a service of host b"
"$on_host" a "$probe" browse _orvtest._tcp "Peer B" 20000 --until-lost >"$work/browse-a" &
browser=$!
"$on_host" b "$probe" publish "Peer B" _orvtest._tcp 4242 v=K10 fp=0a1b2c >"$work/publish-b" &
publisher=$!
wait_for_line "$work/publish-b" '^established Peer B$'
wait_for_line "$work/browse-a" '^found Peer B '
grep -qx "found Peer B $ORVANTA_HOST_B_IP 4242 fp=0a1b2c,v=K10 veth0" "$work/browse-a" ||
  fail "unexpected resolution"
kill -TERM "$publisher"
wait "$publisher" || fail "the publisher did not end cleanly"
wait "$browser" || fail "host a did not see the service go"
grep -qx "lost Peer B" "$work/browse-a" || fail "no lost line"

echo "== mDNS: a name taken on the other host gets the alternative name"
"$on_host" b "$probe" publish Twin _orvtest._tcp 5001 >"$work/twin-b" &
twin_b=$!
wait_for_line "$work/twin-b" '^established Twin$'
"$on_host" a "$probe" publish Twin _orvtest._tcp 5002 >"$work/twin-a" &
twin_a=$!
wait_for_line "$work/twin-a" '^established Twin #2$'
grep -qx "collision Twin -> Twin #2" "$work/twin-a" || fail "no collision line"
grep -q "collision" "$work/twin-b" && fail "host b gave up its name"
kill -TERM "$twin_a" "$twin_b"
wait "$twin_a" "$twin_b" || true

echo "PASS"
