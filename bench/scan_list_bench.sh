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
import os, statistics, subprocess, sys, time

program, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
snaps = os.path.join(work, "snaps")
os.makedirs(snaps, exist_ok=True)

def keys(name, text):
    path = os.path.join(work, name + ".keys")
    with open(path, "w") as f:
        f.write(text)
    return path

# The big folder is folder 11, the tenth entry of the folder list.
choose_big = "<Alt-F> " + "<Down> " * 9 + "<Enter> "
scripts = {
    "idle": keys("idle", ""),
    "scan": keys("scan", "<Alt-A>"),
    "folder": keys("folder", choose_big),
    "list": keys("list", choose_big + "<Alt-H>"),
}

def run(board, script):
    env = dict(os.environ, BRX=os.path.join(work, board), TOBRIND_HEADLESS=script,
               TOBRIND_SNAPSHOT_DIR=snaps, TOBRIND_FAKE_TIME="2026-12-16T10:30:00.00")
    start = time.perf_counter()
    p = subprocess.run([program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    took = time.perf_counter() - start
    if p.returncode != 99:
        sys.exit(f"tobrind ended with {p.returncode} on {board} {script}")
    return took

def cat(path):
    start = time.perf_counter()
    subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

rows = [
    ("mail scan, 1,000,000 records, a few dozen matches", "few", "scan", "idle", "MSG/MSGFAST.BBS", 1.3),
    ("mail scan, 1,000,000 records, 5,000 matches in 20 folders", "many", "scan", "idle", "MSG/MSGFAST.BBS", 2.0),
    ("message list first page, 20,000 messages", "big", "list", "folder", "MSG/AREA1/MSGH011.BBS", 1.0),
]
for name, board, script, without, data, goal in rows:
    run(board, scripts[script])  # warm the page cache
    figures, bases = [], []
    for _ in range(rounds):
        figures.append(run(board, scripts[script]) - run(board, scripts[without]))
        bases.append(cat(os.path.join(work, board, data)))
    figure, base = statistics.median(figures), statistics.median(bases)
    print(f"ROW\t{name}\t{figure * 1000:.2f} ms\t{base * 1000:.2f} ms (cat)\t{figure / base:.3f}\t<={goal}")
EOF

