#!/usr/bin/env bash
# scripts/check-tree on small trees of its own: a clean one passes, and each planted include circle
# between sub-folders fails it with exactly the chain and the includes behind it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# plant FILE [INCLUDE...]: a source file under src/ that includes each INCLUDE, one a line.
plant() {
  local file=src/$1
  shift
  mkdir -p "$(dirname "$tree/$file")"
  {
    case $file in *.h) printf '#pragma once\n%s' "${1:+$'\n'}" ;; esac
    for include in "$@"; do printf '#include "%s"\n' "$include"; done
  } >"$tree/$file"
}

# A tree in the shape of the real one with no circle: layers include downwards only, a file
# directly in a layer is its "." sub-folder, a sub-folder's own files include each other by bare
# name or by full path, and the executable's main.cpp includes the top layer, which includes app.
clean_tree() {
  tree=$work/$1
  mkdir -p "$tree/scripts"
  cp "$root/scripts/check-tree" "$tree/scripts/"
  cp "$root/.clang-format" "$tree/"
  git -C "$tree" init -q
  plant core/logging/Log.h
  plant core/records/Device.h
  plant core/records/Records.cpp core/logging/Log.h core/records/Device.h
  plant protocol/server/http/Parser.h
  plant protocol/server/http/Parser.cpp Parser.h
  plant protocol/server/Server.cpp core/records/Device.h protocol/server/http/Parser.h
  plant protocol/transfer/Upload.cpp protocol/server/http/Parser.h
  plant discovery/avahi/Browser.h core/logging/Log.h
  plant discovery/Scanner.h discovery/avahi/Browser.h
  plant app/Container.h discovery/Scanner.h
  plant ui/shell/Session.h app/Container.h
  plant app/main.cpp ui/shell/Session.h
}

check() {
  local name=$1 expected=$2 out rc=0
  out=$("$tree/scripts/check-tree" 2>&1) || rc=$?
  if [ -z "$expected" ]; then
    [ "$rc" = 0 ] || fail "$name: the check failed on a tree without a circle: $out"
  else
    [ "$rc" = 1 ] || fail "$name: the check gave $rc instead of 1"
  fi
  [ "$out" = "$expected" ] || fail "$name: the check printed
$out
instead of
$expected"
  echo "ok: $name"
}

clean_tree clean
check "clean tree" ""

# Found from both of its steps, a circle is still printed once.
clean_tree two
plant core/logging/Log.cpp core/logging/Log.h core/records/Device.h
check "two sub-folders" "include circle between sub-folders: core/logging -> core/records -> core/logging
    src/core/logging/Log.cpp:2 includes core/records/Device.h
    src/core/records/Records.cpp:1 includes core/logging/Log.h"

# Files deeper down belong to their sub-folder, and further includes of a step are counted.
clean_tree nested
plant protocol/server/http/Body.cpp protocol/transfer/Upload.h
plant protocol/server/http/Head.cpp protocol/transfer/Upload.h
plant protocol/transfer/Upload.h
check "nested folders" "include circle between sub-folders: protocol/server -> protocol/transfer -> protocol/server
    src/protocol/server/http/Body.cpp:1 includes protocol/transfer/Upload.h (and 1 more)
    src/protocol/transfer/Upload.cpp:1 includes protocol/server/http/Parser.h"

# A circle through a layer's own files, over three steps, starts at its smallest folder.
clean_tree three
plant discovery/avahi/Browser.cpp discovery/multicast/Socket.h
plant discovery/multicast/Socket.h discovery/Scanner.h
check "three steps through a layer's own files" "include circle between sub-folders: discovery/. -> discovery/avahi -> discovery/multicast -> discovery/.
    src/discovery/Scanner.h:3 includes discovery/avahi/Browser.h
    src/discovery/avahi/Browser.cpp:1 includes discovery/multicast/Socket.h
    src/discovery/multicast/Socket.h:3 includes discovery/Scanner.h"

# Two circles that share a step are both printed, each with its shortest way back.
clean_tree two_circles
plant ui/shell/Session.cpp ui/capture/Model.h ui/pairing/Model.h
plant ui/capture/Model.h ui/shell/Session.h
plant ui/pairing/Model.h ui/shell/Session.h
check "two circles" "include circle between sub-folders: ui/capture -> ui/shell -> ui/capture
    src/ui/capture/Model.h:3 includes ui/shell/Session.h
    src/ui/shell/Session.cpp:1 includes ui/capture/Model.h
include circle between sub-folders: ui/pairing -> ui/shell -> ui/pairing
    src/ui/pairing/Model.h:3 includes ui/shell/Session.h
    src/ui/shell/Session.cpp:2 includes ui/pairing/Model.h"
