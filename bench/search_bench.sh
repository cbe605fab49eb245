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
import os, struct, sys

sys.path.insert(0, "bench")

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

from headless_runs import CHOOSE_BIG_FOLDER, command_against_cat, keys

folder = keys(work, "folder", CHOOSE_BIG_FOLDER)
# The search looks at the keyboard every 1,024 messages, and a headless run
# answers such a look with the script's next key: each look gets a
# @timeout, so the search runs to its end and waits in its no-match box.
search = keys(work, "search", CHOOSE_BIG_FOLDER + '<Alt-E> "wombat" <Enter> "C" ' + "@timeout " * (20000 // 1024))
figure, base = command_against_cat(program, os.path.join(work, "big"), snaps, search, folder, texts_path, rounds)
print(f"ROW\tsearch, 20,000 messages of 32 KB, one folder\t{figure * 1000:.1f} ms\t{base * 1000:.1f} ms (cat)\t{figure / base:.3f}\t<=2.0")
PY
