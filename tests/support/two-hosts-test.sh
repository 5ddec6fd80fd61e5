# Sourced by the test scripts that run under scripts/lib/two-hosts: a work folder for the hosts'
# output, cleaned up with every job the script started, and the helpers to wait on that output.
on_host=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib" && pwd)/on-host
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# Fails the test with the output of every host.
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*; do
    echo "---- ${f##*/}" >&2
    cat "$f" >&2
  done
  exit 1
}

# Waits until file has a line matching the extended regular expression.
wait_for_line() {
  local file=$1 pattern=$2
  for _ in $(seq 200); do
    grep -Eq -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no line /$pattern/ in ${file##*/}"
}
