#!/usr/bin/env bash
# Runs under scripts/lib/two-hosts --bus: two instances of the program on two hosts, each with its
# own Avahi daemon, find each other by mDNS and verify each other by hello; when one goes away the
# other hears the service go and lets the heartbeat remove it.
# usage: two_hosts_mdns.sh PATH_TO_MDNS_PEER
set -euo pipefail
peer=$1
source "$(dirname "$0")/../support/two-hosts-test.sh"

a=$ORVANTA_HOST_A_IP
b=$ORVANTA_HOST_B_IP

echo "== both hosts advertise, browse and verify each other"
"$on_host" b "$peer" Bob >"$work/bob" 2>"$work/bob.err" &
bob=$!
"$on_host" a "$peer" Alice >"$work/alice" 2>"$work/alice.err" &
wait_for_line "$work/bob" '^\[mDNS\] Advertising "Bob" on _zunaro-plimtar\._tcp port 49283$'
wait_for_line "$work/alice" '^\[mDNS\] Advertising "Alice" on _zunaro-plimtar\._tcp port 49283$'
# Whichever hello comes first registers both sides; the other side then uses the known device.
wait_for_line "$work/alice" "^\[mDNS\] (Verified|Using known endpoint) Bob at ${b//./\\.}:49283$"
wait_for_line "$work/bob" "^\[mDNS\] (Verified|Using known endpoint) Alice at ${a//./\\.}:49283$"
grep -Eq '(Verified|Using known endpoint) Alice at' "$work/alice" && fail "host a took its own service for a peer"

echo "== host b goes away: host a hears the service go and the heartbeat removes Bob"
kill -TERM "$bob"
wait "$bob" || fail "host b did not end cleanly"
wait_for_line "$work/alice" "^\[mDNS\] Lost Bob at ${b//./\\.}$"
wait_for_line "$work/alice" "^\[TCP\] Removed Bob, ${b//./\\.} after 1 failed heartbeat checks$"

echo "PASS"
