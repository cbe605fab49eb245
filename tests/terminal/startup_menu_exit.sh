#!/usr/bin/env bash
# Runs the real program in tmux at 80x25 on a fresh demo BBS: the main screen
# and about box with their glyphs and colours, the menu through real key
# sequences, the F1 help, Alt-X with its exit line and exit code, the size
# notice in a small terminal, and a clean terminal afterwards.
source "$(dirname "$0")/harness.bash" term "$@"

"$GEN" "$tmp/bbs" >/dev/null
run="env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color BRX=$tmp/bbs $BIN; echo \"EXIT=\$?\" > $tmp/rc; stty -a > $tmp/stty; sleep 60"

T new-session -d -s t -x 80 -y 25 "stty -a > $tmp/stty0; $run"
wait_for "Press Any Key To Continue"
screen=$(T capture-pane -p -t t)
for text in "Vantorra" "Tobrind V1.00" "Quenlow" "Current Folder :" "None Defined" "ESC for menu" \
  "From :" "To :" "Subject :" "T o b r i n d"; do
  grep -qF -- "$text" <<<"$screen" || fail "main screen lacks '$text'"
done
grep -qF "░" <<<"$screen" || fail "no light-shade glyph in the work area"
grep -qF "═" <<<"$screen" || fail "no double frame around the about box"

colours=$(T capture-pane -p -e -t t)
# Title bar white on red: red is ANSI 41, bright white 97 (DOS 15).
grep -q $'\e\\[[0-9;]*41[0-9;]*m' <<<"$colours" || fail "no red background on the screen"
grep -q $'\e\\[[0-9;]*44[0-9;]*m' <<<"$colours" || fail "no blue background on the screen"

# A key closes the about box; ESC then opens the menu.
T send-keys -t t Escape
wait_for "About"
screen=$(T capture-pane -p -t t)
for text in "Main" "Post" "Read" "Utility" "Edit" "Folders       ALT-F" "Exit Tobrind  ALT-X"; do
  grep -qF -- "$text" <<<"$screen" || fail "menu lacks '$text'"
done
# Right arrow moves to the Post menu; F1 shows the help of its first item.
T send-keys -t t Right
wait_for "Enter Message     ALT-P"
T send-keys -t t F1
wait_for "This allows you to enter a message in the"
T send-keys -t t Space
sleep 0.3
T send-keys -t t Escape
sleep 0.3
# ESC left the menu: the idle screen takes Alt-X.
T send-keys -t t M-x
for _ in $(seq 1 100); do [[ -s $tmp/rc ]] && break; sleep 0.1; done
[[ -s $tmp/rc ]] || fail "program did not end on Alt-X"
grep -qx "EXIT=1" "$tmp/rc" || fail "exit code $(cat "$tmp/rc"), expected 1"
screen=$(T capture-pane -p -t t)
grep -qF "■ Thank you for using Tobrind V1.00 by Quenlow" <<<"$screen" || fail "no exit line"
# The terminal modes are as they were before the program started.
diff <(grep -o '[-]*icanon\|[-]*echo \|[-]*isig\|[-]*ixon' "$tmp/stty0") \
  <(grep -o '[-]*icanon\|[-]*echo \|[-]*isig\|[-]*ixon' "$tmp/stty") >/dev/null || fail "terminal modes not restored"
T kill-server

# A terminal of 80x24 shows the size notice and goes on when it grows. (A new
# server: the old one may still be shutting down after its last session.)
sock="tobrind-term-$$-small"
: >"$tmp/rc"
T new-session -d -s t -x 80 -y 24 "$run"
wait_for "80"
screen=$(T capture-pane -p -t t)
grep -qi "25" <<<"$screen" || fail "size notice does not name 80 x 25"
T resize-window -t t -x 80 -y 25
wait_for "Press Any Key To Continue"
echo "terminal start-up, menu and exit: ok"
