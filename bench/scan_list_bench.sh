#!/usr/bin/env bash
# The mail scan and the message list against `cat` of the files they read,
# measured in the same run: the program runs headless on generated boards,
# once with the command and once straight to the idle screen; the difference
# is the command's own time. Each figure is the median of ROUNDS rounds.
#
#   bench/scan_list_bench.sh [BUILD_DIR]      (default build-bench; ROUNDS=9)
#
# Prints one line per row: ROW<TAB>name<TAB>figure<TAB>baseline<TAB>ratio<TAB>goal
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${ROUNDS:-${TOBRIND_BENCH_ROUNDS:-9}}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOBRIND_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target tobrind make_demo_bbs >/dev/null

work=$(mktemp -d /tmp/tobrind_scan_list.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/make_demo_bbs" "$work/few" --big-index 1000000 --mail 36 --mail-folders 3 >/dev/null
"$build/make_demo_bbs" "$work/many" --big-index 1000000 --mail 5000 --mail-folders 20 >/dev/null
"$build/make_demo_bbs" "$work/big" --big-folder 20000 >/dev/null

python3 - "$build/tobrind" "$work" "$rounds" <<'EOF'
import os, sys

sys.path.insert(0, "bench")

program, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
snaps = os.path.join(work, "snaps")
os.makedirs(snaps, exist_ok=True)

from headless_runs import CHOOSE_BIG_FOLDER, command_against_cat, keys

scripts = {
    "idle": keys(work, "idle", ""),
    "scan": keys(work, "scan", "<Alt-A>"),
    "folder": keys(work, "folder", CHOOSE_BIG_FOLDER),
    "list": keys(work, "list", CHOOSE_BIG_FOLDER + "<Alt-H>"),
}
rows = [
    ("mail scan, 1,000,000 records, a few dozen matches", "few", "scan", "idle", "MSG/MSGFAST.BBS", 1.3),
    ("mail scan, 1,000,000 records, 5,000 matches in 20 folders", "many", "scan", "idle", "MSG/MSGFAST.BBS", 2.0),
    ("message list first page, 20,000 messages", "big", "list", "folder", "MSG/AREA1/MSGH011.BBS", 1.0),
]
for name, board, script, without, data, goal in rows:
    figure, base = command_against_cat(program, os.path.join(work, board), snaps, scripts[script], scripts[without],
                                       os.path.join(work, board, data), rounds)
    print(f"ROW\t{name}\t{figure * 1000:.2f} ms\t{base * 1000:.2f} ms (cat)\t{figure / base:.3f}\t<={goal}")
EOF

