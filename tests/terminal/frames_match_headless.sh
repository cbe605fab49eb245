#!/usr/bin/env bash
# The terminal shows exactly what screen memory holds, however short the
# bytes that drew it: after every key of a walk through the reader (next
# message, a page down, the menu), the message list and the editor (typing
# at a line end and start, deleting), the text tmux shows equals the
# headless snapshot of the same run on an identical board.
source "$(dirname "$0")/harness.bash" frames "$@"

# Each key: its name in a headless script, and for tmux send-keys.
keys=(
  "<Space>|Space" "<Alt-F>|M-f" "<Enter>|Enter" "<Alt-B>|M-b" "<Right>|Right" "<Right>|Right"
  "<Alt-Q>|M-q" "<Alt-F>|M-f" "<Down>|Down" "<Enter>|Enter" "<Alt-B>|M-b" "<PgDn>|NPage"
  "<PgDn>|NPage" "<PgUp>|PPage" "<Esc>|Escape" "<Down>|Down" "<Esc>|Escape" "<Alt-Q>|M-q"
  "<Alt-H>|M-h" "<Down>|Down" "<Esc>|Escape" "<Alt-F>|M-f" "<Enter>|Enter" "<Alt-B>|M-b"
  "<Alt-Q>|M-q" "<Esc>|Escape" "<Left>|Left" "<Down>|Down" "<Enter>|Enter" "<End>|End"
  "\"d\"|d" "<Down>|Down" "<Home>|Home" "\"x\"|x" "<Del>|DC" "<Del>|DC" "<Enter>|Enter"
  "<Backspace>|BSpace"
)

"$GEN" "$tmp/bbs1" >/dev/null
"$GEN" "$tmp/bbs2" >/dev/null
export TOBRIND_FAKE_TIME=2026-12-16T10:30:00.00
script=""
for i in "${!keys[@]}"; do script+="${keys[$i]%%|*} @snap s$i "$'\n'; done
printf '%s' "$script" >"$tmp/script"
BRX=$tmp/bbs1 TOBRIND_HEADLESS=$tmp/script TOBRIND_SNAPSHOT_DIR=$tmp/snaps "$BIN" >/dev/null 2>&1 || true

T new-session -d -s t -x 80 -y 25 \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color BRX=$tmp/bbs2 TOBRIND_FAKE_TIME=$TOBRIND_FAKE_TIME $BIN; sleep 60"
shown() { T capture-pane -p -t t | sed 's/ *$//'; }
for _ in $(seq 1 100); do
  shown | grep -qF "Press Any Key To Continue" && break
  sleep 0.1
done

for i in "${!keys[@]}"; do
  [[ -f $tmp/snaps/s$i.txt ]] || { echo "FAIL: no headless snapshot s$i" >&2; exit 1; }
  want=$(sed 's/ *$//' "$tmp/snaps/s$i.txt")
  T send-keys -t t "${keys[$i]#*|}"
  ok=""
  for _ in $(seq 1 50); do
    if [[ "$(shown)" == "$want" ]]; then ok=1; break; fi
    sleep 0.1
  done
  if [[ -z $ok ]]; then
    echo "FAIL: after key $i (${keys[$i]#*|}) the terminal differs from screen memory:" >&2
    diff <(echo "$want") <(shown) >&2 || true
    exit 1
  fi
done
echo "frames match headless: ok"
