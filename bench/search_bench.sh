#!/usr/bin/env bash
# Search over a folder of 20,000 messages with texts of 32,000 bytes against
# `cat` of its text file, measured in the same run: the program runs
# headless, once searching the folder for a text no message holds (every
# text is read) and once only choosing the folder; the difference is the
# search's own time. The figure is the median of ROUNDS rounds.
#
#   bench/search_bench.sh [BUILD_DIR]      (default build-bench; ROUNDS=5)
#
# Prints one line: ROW<TAB>name<TAB>figure<TAB>baseline<TAB>ratio<TAB>goal
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${ROUNDS:-${TOBRIND_BENCH_ROUNDS:-5}}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOBRIND_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target tobrind make_demo_bbs >/dev/null

work=$(mktemp -d /tmp/tobrind_search.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/make_demo_bbs" "$work/big" --big-folder 20000 >/dev/null

python3 - "$build/tobrind" "$work" "$rounds" <<'PY'
import os, statistics, struct, subprocess, sys, time

program, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
area = os.path.join(work, "big", "MSG", "AREA1")
headers_path, texts_path = os.path.join(area, "MSGH011.BBS"), os.path.join(area, "MSGT011.BBS")

# The generator's texts are short: every message of the big folder gets a
# text of 32,000 bytes (31,999 and its zero), lines of ordinary words.
line = b"The quick brown fox jumps over the lazy dog near the river bank.\r"
body = (line * (31999 // len(line) + 1))[:31999] + b"\0"
headers = bytearray(open(headers_path, "rb").read())
count = len(headers) // 186
with open(texts_path, "wb") as out:
    for k in range(count):
        struct.pack_into("<ii", headers, k * 186 + 4, k * len(body), len(body))
        out.write(body)
open(headers_path, "wb").write(headers)

snaps = os.path.join(work, "snaps")
os.makedirs(snaps, exist_ok=True)

def keys(name, text):
    path = os.path.join(work, name + ".keys")
    with open(path, "w") as f:
        f.write(text)
    return path

# The big folder is folder 11, the tenth entry of the folder list.
choose_big = "<Alt-F> " + "<Down> " * 9 + "<Enter> "
folder = keys("folder", choose_big)
# The search looks at the keyboard every 1,024 messages, and a headless run
# answers such a look with the script's next key: each look gets a
# @timeout, so the search runs to its end and waits in its no-match box.
search = keys("search", choose_big + '<Alt-E> "wombat" <Enter> "C" ' + "@timeout " * (20000 // 1024))

def run(script):
    env = dict(os.environ, BRX=os.path.join(work, "big"), TOBRIND_HEADLESS=script,
               TOBRIND_SNAPSHOT_DIR=snaps, TOBRIND_FAKE_TIME="2026-12-16T10:30:00.00")
    start = time.perf_counter()
    p = subprocess.run([program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    took = time.perf_counter() - start
    if p.returncode != 99:
        sys.exit(f"tobrind ended with {p.returncode} on {script}")
    return took

def cat(path):
    start = time.perf_counter()
    subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

run(search)  # warm the page cache
figures, bases = [], []
for _ in range(rounds):
    figures.append(run(search) - run(folder))
    bases.append(cat(texts_path))
figure, base = statistics.median(figures), statistics.median(bases)
print(f"ROW\tsearch, 20,000 messages of 32 KB, one folder\t{figure * 1000:.1f} ms\t{base * 1000:.1f} ms (cat)\t{figure / base:.3f}\t<=2.0")
PY
