#!/usr/bin/env bash
# A hang-up, SIGTERM or Ctrl-C's SIGINT sent to the program while the user
# types in the editor: the program ends by that signal, the terminal is left
# as it was found (modes, cursor, normal screen), the text is kept as a
# draft, and nothing reaches the message base.
source "$(dirname "$0")/harness.bash" sig "$@"

"$GEN" "$tmp/bbs" >/dev/null
headers_before=$(cat "$tmp"/bbs/*/AREA1/MSGH*.BBS 2>/dev/null | md5sum || true)
for sig in HUP TERM INT; do
  rm -f "$tmp/rc" "$tmp/stty" "$tmp/pid"
  run="env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color BRX=$tmp/bbs sh -c 'echo \$\$ > $tmp/pid; exec $BIN'; echo \"EXIT=\$?\" > $tmp/rc; stty -a > $tmp/stty; sleep 60"
  T new-session -d -s t -x 80 -y 25 "stty -a > $tmp/stty0; $run"
  wait_for "Press Any Key To Continue"
  T send-keys -t t Enter
  T send-keys -t t M-f
  wait_for "Local Chat"
  T send-keys -t t Enter
  wait_for "1 Local Chat"
  T send-keys -t t M-p
  wait_for "private"
  T send-keys -t t Enter
  sleep 0.3
  T send-keys -t t Down "Bob" Down "Kept by $sig" Enter
  sleep 0.3
  T send-keys -t t Y
  sleep 0.5
  T send-keys -t t "Typed before the $sig"
  wait_for "Typed before the $sig"
  kill -s "$sig" "$(cat "$tmp/pid")"
  for _ in $(seq 1 100); do [[ -s $tmp/rc ]] && break; sleep 0.1; done
  [[ -s $tmp/rc ]] || fail "SIG$sig: the program did not end"
  code=$(sed 's/EXIT=//' "$tmp/rc")
  # A shell reports an end by signal N as 128 + N.
  [[ $code == $((128 + $(kill -l "$sig"))) ]] || fail "SIG$sig: exit $code, expected an end by the signal"
  diff <(grep -o '[-]*icanon\|[-]*echo \|[-]*isig\|[-]*ixon' "$tmp/stty0") \
    <(grep -o '[-]*icanon\|[-]*echo \|[-]*isig\|[-]*ixon' "$tmp/stty") >/dev/null || fail "SIG$sig: terminal modes not restored"
  # The normal screen is back: the program's screen is gone and the cursor shows.
  T capture-pane -p -t t | grep -qF "Current Folder" && fail "SIG$sig: the program's screen is still shown"
  [[ $(T display -p -t t '#{cursor_flag}') == 1 ]] || fail "SIG$sig: the cursor stays hidden"
  drafts=$(find "$tmp/bbs" -maxdepth 1 -iname 'QXD*' | wc -l)
  [[ $drafts == 1 ]] || fail "SIG$sig: $drafts drafts, expected 1"
  grep -qaF "Typed before the $sig" "$tmp"/bbs/QXD* || fail "SIG$sig: the draft lacks the typed text"
  rm -f "$tmp"/bbs/QXD*
  T kill-server
  sock="tobrind-sig-$$-$sig"
done
headers_after=$(cat "$tmp"/bbs/*/AREA1/MSGH*.BBS 2>/dev/null | md5sum || true)
[[ $headers_before == "$headers_after" ]] || fail "a message was stored"
echo "endings by signal in the editor: ok"
