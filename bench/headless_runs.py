"""Timing the program's headless runs against `cat`, for the bench scripts
that measure one command: the command's own time is a run with it less a
run without it, each figure the median of several rounds."""
import os, statistics, subprocess, sys, time

CHOOSE_BIG_FOLDER = "<Alt-F> " + "<Down> " * 9 + "<Enter> "  # folder 11, the tenth entry


def keys(work, name, text):
    """Writes a key script and returns its path."""
    path = os.path.join(work, name + ".keys")
    with open(path, "w") as f:
        f.write(text)
    return path


def run(program, board, script, snaps):
    """Seconds of one headless run on the board; stops the bench when the
    program does not end as the scripts end it."""
    env = dict(os.environ, BRX=board, TOBRIND_HEADLESS=script,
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


def command_against_cat(program, board, snaps, with_command, without, data, rounds):
    """Median seconds of the command's own time and of `cat` of its data."""
    run(program, board, with_command, snaps)  # warm the page cache
    figures, bases = [], []
    for _ in range(rounds):
        figures.append(run(program, board, with_command, snaps) - run(program, board, without, snaps))
        bases.append(cat(data))
    return statistics.median(figures), statistics.median(bases)
