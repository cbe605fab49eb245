#!/usr/bin/env bash
# Mouse reporting in a real terminal: tmux's pane flags show it switched on
# while the program runs (button events, SGR encoding), a click reported by
# the terminal chooses a menu item, and the flags are off again after Alt-X
# and after SIGTERM. A terminal type without a mouse never gets it.
source "$(dirname "$0")/harness.bash" mouse "$@"

"$GEN" "$tmp/bbs" >/dev/null
# The program's pid is the shell's, which execs it; the pane stays after it.
run() {
  echo "sh -c 'echo \$\$ > $tmp/pid; exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=$1 BRX=$tmp/bbs $BIN'; echo \"EXIT=\$?\" > $tmp/rc; sleep 60"
}
flags() { T display -p -t t '#{mouse_any_flag}#{mouse_standard_flag}#{mouse_sgr_flag}'; }
wait_rc() {
  for _ in $(seq 1 100); do [[ -s $tmp/rc ]] && return 0; sleep 0.1; done
  fail "program did not end"
}
# A fresh tmux server (socket suffix $1) running the program with TERM=$2.
start() {
  sock="tobrind-mouse-$$-$1"
  : >"$tmp/rc"
  T new-session -d -s t -x 80 -y 25 "$(run "$2")"
  wait_for "Press Any Key To Continue"
}

start click xterm-256color
[[ $(flags) == 111 ]] || fail "mouse reporting not on while running: $(flags)"
# ESC opens the menu; a click on Folders (column 5, row 4), as the terminal
# reports it, opens the folder list.
T send-keys -t t Escape
wait_for "Exit Tobrind  ALT-X"
T send-keys -t t -l $'\e[<0;5;4M\e[<0;5;4m'
wait_for "1 Local Chat"
T send-keys -t t Escape
sleep 0.3
T send-keys -t t M-x
wait_rc
grep -qx "EXIT=1" "$tmp/rc" || fail "exit code $(cat "$tmp/rc"), expected 1"
[[ $(flags) == 000 ]] || fail "mouse reporting still on after Alt-X: $(flags)"
T kill-server

start term xterm-256color
[[ $(flags) == 111 ]] || fail "mouse reporting not on: $(flags)"
kill -TERM "$(cat "$tmp/pid")"
wait_rc
[[ $(flags) == 000 ]] || fail "mouse reporting still on after SIGTERM: $(flags)"
T kill-server

start vt100 vt100
[[ $(flags) == 000 ]] || fail "mouse reporting on for a terminal without a mouse: $(flags)"
T send-keys -t t M-x
wait_rc
echo "PASS"
