#!/usr/bin/env bash
# Builds and runs the benchmarks; each one's first case is the baseline of
# its run, and every case is reported as a ratio of it, so results compare
# across machines.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOBRIND_BENCH=ON -DTOBRIND_TESTS=OFF >/dev/null
cmake --build build-bench -j2 >/dev/null
for b in build-bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
base = runs[0]["real_time"]
for r in runs:
    extra = "".join(f"  {k}={v:.0f}" for k, v in r.items() if k.endswith("_per_frame") or k.endswith("_per_second"))
    name, t, unit = r["name"], r["real_time"], r["time_unit"]
    print(f"{name:40s} {t:12.1f} {unit}  x{t / base:8.3f}{extra}")
'
done
