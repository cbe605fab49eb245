#!/usr/bin/env bash
# The one command for the speed table: builds the program and the benchmarks
# (Release, in build-bench/), runs every benchmark that prints table rows
# (build-bench/*_bench with TOBRIND_BENCH_ROWS=1, bench/*_bench.sh and
# bench/*_bench.py), and
# prints one table: each figure with its baseline from the same run, the
# ratio and the goal on it, each the median of TOBRIND_BENCH_ROUNDS rounds
# (default 5). Their data is the demo board, grown where a row needs a big
# base (bench/big_base.py). Needs cmake, ninja, g++, libbenchmark-dev,
# python3; libncurses-dev adds the rows against ncurses.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOBRIND_BENCH=ON -DTOBRIND_TESTS=OFF >/dev/null
cmake --build build-bench -j2 >/dev/null
export TOBRIND_BENCH_ROWS=1 TOBRIND_BENCH_BIN="$PWD/build-bench"
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for b in build-bench/*_bench; do
  "$b" --benchmark_filter='^$' 2>/dev/null | grep '^ROW' >>"$rows" || echo "($(basename "$b"): no rows)" >&2
done
for s in bench/*_bench.sh; do
  bash "$s" build-bench | grep '^ROW' >>"$rows" || echo "($(basename "$s"): no rows)" >&2
done
for s in bench/*_bench.py; do
  python3 "$s" | grep '^ROW' >>"$rows" || echo "($(basename "$s"): no rows)" >&2
done
python3 - "$rows" <<'PY'
import sys
seen, table = set(), []
for line in open(sys.argv[1]):
    _, name, figure, baseline, ratio, goal = line.rstrip("\n").split("\t")
    if name in seen:  # a compiled benchmark's row comes first and wins
        continue
    seen.add(name)
    r = float(ratio)
    bound = float(goal[2:])
    met = r <= bound if goal.startswith("<=") else r >= bound
    table.append((name, figure, baseline, "%.2f" % r, goal, "yes" if met else "no"))
# The issue's order: scan, list, start-up, bytes, appends, lookups, memory.
order = ["mail scan", "message list", "start-up", "bytes", "appends", "path lookup", "peak memory"]
table.sort(key=lambda t: next((i for i, o in enumerate(order) if t[0].startswith(o)), len(order)))
head = ("what", "figure", "baseline", "ratio", "goal", "met")
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for t in table:
    print("| " + " | ".join(t) + " |")
PY
