#!/usr/bin/env bash
# A message whose control lines name CP866 shows its Cyrillic letters on a
# UTF-8 terminal, with CP866's frame characters as the PC's own; an ASCII
# session shows the stand-in '?' for the letters and + - for the frame.
source "$(dirname "$0")/harness.bash" charsets "$@"

"$GEN" "$tmp/bbs" >/dev/null
# The first message of folder 1 begins at the start of its text file: its
# first line becomes a CHRS line, its second "Privet mir" and a double
# frame in CP866 (the rest of the text stays as it was).
text=$(find "$tmp/bbs" -iname 'MSGT001.BBS')
printf '\001CHRS: CP866 2\r\217\340\250\242\245\342 \254\250\340 \311\315\273\r' |
  dd of="$text" conv=notrunc status=none

read_first() {
  T new-session -d -s t -x 80 -y 25 \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color BRX=$tmp/bbs $1 $BIN; sleep 60"
  wait_for "Press Any Key To Continue"
  T send-keys -t t Space
  T send-keys -t t M-f
  wait_for "Local"
  T send-keys -t t Enter
  wait_for "Current Folder : 1"
  T send-keys -t t M-b
}

read_first ""
wait_for "Привет мир ╔═╗"
T capture-pane -p -t t | grep -qF "CHRS" && fail "the CHRS line is shown"
T kill-server
sock="tobrind-charsets-$$-cp437"

read_first "TOBRIND_CHARSET=ASCII"
wait_for "?????? ??? +-+"
echo ok
