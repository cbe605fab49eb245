#!/usr/bin/env bash
# Terminals whose terminfo entry has no colours get the monochrome scheme
# (bold, underline and reverse, no colour codes); a colour entry and a type
# terminfo does not know keep colour.
source "$(dirname "$0")/harness.bash" mono "$@"
# One tmux server per terminal type: a server whose last session was just
# killed may still be shutting down when the next session asks for it.

# SGR codes of a colour background (40-47, 100-107) anywhere on the screen.
has_colour() { grep -q $'\e\\[\\([0-9;]*;\\)\\?\\(4[0-7]\\|10[0-7]\\)[;m]' <<<"$1"; }

"$GEN" "$tmp/bbs" >/dev/null
for term in vt100 xterm-mono xterm-256color no-such-terminal; do
  if [[ $term != no-such-terminal ]] && ! infocmp "$term" >/dev/null 2>&1; then
    echo "skip $term: not in this system's terminfo"
    continue
  fi
  sock="tobrind-mono-$$-$term"
  T new-session -d -s t -x 80 -y 25 \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=$term BRX=$tmp/bbs $BIN; sleep 60"
  wait_for "Press Any Key To Continue"
  screen=$(T capture-pane -p -e -t t)
  case $term in
    vt100 | xterm-mono)
      has_colour "$screen" && fail "TERM=$term: colour codes on a monochrome terminal"
      grep -q $'\e\\[\\([0-9;]*;\\)\\?[14]m' <<<"$screen" || fail "TERM=$term: no bold or underline"
      ;;
    *)
      has_colour "$screen" || fail "TERM=$term: no colour"
      ;;
  esac
  T kill-server
done
echo ok
