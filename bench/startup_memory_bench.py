#!/usr/bin/env python3
"""Start-up to the idle screen and straight out with Alt-X, as a door with
the keys on a pipe, against /bin/true (the row's ratio is the difference in
ms); and the peak memory of a run that reads and lists a folder of 20,000
messages (the child's maximum resident size)."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import big_base as bb  # noqa: E402


def main():
    bin_dir = os.environ.get("TOBRIND_BENCH_BIN", "build-bench")
    tobrind = os.path.join(bin_dir, "tobrind")
    with tempfile.TemporaryDirectory(prefix="tobrind-startup-") as work:
        root = bb.make_base(bin_dir, os.path.join(work, "demo"))
        env = dict(os.environ, BRX=root, TERM=os.environ.get("TERM", "xterm"))
        env.pop("TOBRIND_BENCH_ROWS", None)
        figure, base = [], []
        for _ in range(bb.rounds() * 4):  # short runs: more rounds
            figure.append(bb.run([tobrind], env, b"\x1bx")[0])
            base.append(bb.run(["/bin/true"])[0])
        f, b = bb.median(figure) * 1e3, bb.median(base) * 1e3
        bb.row("start-up and out with Alt-X (ratio: ms more)", "%.1f ms" % f, "%.1f ms (/bin/true)" % b, f - b, "<=3")
        bb.remove_base(root)

        root = bb.make_base(bin_dir, os.path.join(work, "big"), folder_size=20000)
        # A child forked from this interpreter counts the interpreter's own
        # pages in its peak; GNU time is a small parent that does not.
        measured = os.path.join(work, "rss")
        peaks = []
        for _ in range(3):
            bb.headless(bin_dir, root, "<Alt-F> <Enter> <Alt-B> <Alt-H> <End> <Esc> <Alt-X>", work,
                        prefix=["/usr/bin/time", "-f", "%M", "-o", measured])
            with open(measured) as f:
                peaks.append(int(f.read().split()[-1]))
        mb = bb.median(peaks) / 1024
        bb.row("peak memory, 20,000-message folder read and listed (ratio: MB)", "%.1f MB" % mb, "-", mb, "<=16")


if __name__ == "__main__":
    main()
