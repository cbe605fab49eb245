#!/usr/bin/env python3
"""Mail scan and message list on big bases, each as the program's own time:
a headless run with the command less the same run without it, against `cat`
of the file the command reads less /bin/true. A first, simple measure of
these rows; a compiled benchmark printing the same row names replaces it."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import big_base as bb  # noqa: E402


def own_time(bin_dir, root, work, with_keys, without_keys, cat_file):
    figure, base = [], []
    for _ in range(bb.rounds()):
        with_t = bb.headless(bin_dir, root, with_keys, work)[0]
        without_t = bb.headless(bin_dir, root, without_keys, work)[0]
        cat_t = bb.run(["cat", cat_file])[0]
        true_t = bb.run(["/bin/true"])[0]
        figure.append(max(with_t - without_t, 0))
        base.append(max(cat_t - true_t, 1e-6))
    return bb.median(figure), bb.median(base)


def main():
    bin_dir = os.environ.get("TOBRIND_BENCH_BIN", "build-bench")
    with tempfile.TemporaryDirectory(prefix="tobrind-scan-list-") as work:
        cases = [
            ("mail scan, 1,000,000 records, a few dozen matches", dict(records=1000000, matches=30),
             "<Alt-A> <Esc> <Alt-X>", "<Alt-X>", "MSG/MSGFAST.BBS", "<=1.3"),
            ("mail scan, 1,000,000 records, 5,000 matches", dict(records=1000000, matches=5000),
             "<Alt-A> <Esc> <Alt-X>", "<Alt-X>", "MSG/MSGFAST.BBS", "<=2"),
            ("message list first page, 20,000 messages", dict(folder_size=20000),
             "<Alt-F> <Enter> <Alt-H> <Esc> <Alt-X>", "<Alt-F> <Enter> <Alt-X>", "MSG/AREA1/MSGH001.BBS", "<=1"),
        ]
        for name, shape, with_keys, without_keys, cat_file, goal in cases:
            root = bb.make_base(bin_dir, os.path.join(work, "base"), **shape)
            figure, base = own_time(bin_dir, root, work, with_keys, without_keys, os.path.join(root, cat_file))
            bb.row(name, "%.1f ms" % (figure * 1e3), "%.1f ms (cat)" % (base * 1e3), figure / base, goal)
            bb.remove_base(root)


if __name__ == "__main__":
    main()
