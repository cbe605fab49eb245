# Sourced by the terminal tests: `source harness.bash NAME BIN GEN`.
# Sets BIN (the program), GEN (the demo generator), tmp (a scratch
# directory removed at exit) and sock (the tmux server's name, which a test
# may change to start a fresh server); T runs tmux on that server, fail ends
# the test showing the screen, wait_for waits until the screen shows a text.
set -euo pipefail
sock="tobrind-$1-$$"
BIN=$2
GEN=$3
tmp=$(mktemp -d)
T() { tmux -L "$sock" "$@"; }
cleanup() { T kill-server 2>/dev/null || true; rm -rf "$tmp" 2>/dev/null || { sleep 0.5; rm -rf "$tmp"; }; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  T capture-pane -p -t t 2>/dev/null | cat -v >&2 || true
  exit 1
}

# Waits until the pane shows the text (fixed string), up to 10 s.
wait_for() {
  for _ in $(seq 1 100); do
    if T capture-pane -p -t t 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $1"
}
