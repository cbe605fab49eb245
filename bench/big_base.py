"""Big message bases for the benchmarks, grown from the demo board, and the
timing helpers the script benchmarks share.

A base starts as make_demo_bbs writes it; then MSGFAST.BBS is filled to a
given number of records with keys of other names, copies of a message to
the configured user (unreceived, undeleted) are appended to the folders that
already hold mail for the user and entered in the index spread evenly among
the other records, and folder 1 can be grown to a given number of headers.
"""
import os
import random
import struct
import subprocess
import tempfile
import time
import zlib

HEADER = 186
USER = "Ann Reader"


def name_key(name):
    # CRC-32 steps over the upper-cased name without the final complement.
    return zlib.crc32(name.upper().encode("latin-1")) ^ 0xFFFFFFFF


def _header_path(msg, folder):
    return os.path.join(msg, "AREA1", "MSGH%03d.BBS" % folder)


def _set_count(msg, folder, count):
    path = os.path.join(msg, "MSGCOUNT.BBS")
    with open(path, "r+b") as f:
        f.seek(2 * (folder - 1))
        f.write(struct.pack("<H", count))


def _append_copies(msg, folder, raw, n):
    """Appends n copies of a header; returns the first new number."""
    path = _header_path(msg, folder)
    first = os.path.getsize(path) // HEADER + 1
    copy = bytearray(raw)
    copy[0:4] = b"\0\0\0\0"  # no reply chain
    copy[30] &= ~((1 << 0) | (1 << 4)) & 0xFF  # not deleted, not received
    with open(path, "ab") as f:
        f.write(bytes(copy) * n)
    _set_count(msg, folder, first + n - 1)
    return first


def make_base(bin_dir, root, records=0, matches=0, folder_size=0):
    subprocess.run([os.path.join(bin_dir, "make_demo_bbs"), root], check=True, stdout=subprocess.DEVNULL)
    msg = os.path.join(root, "MSG")
    key = name_key(USER)
    fast_path = os.path.join(msg, "MSGFAST.BBS")
    with open(fast_path, "rb") as f:
        demo = f.read()
    mine = {}
    for i in range(0, len(demo), 8):
        k, folder, number = struct.unpack_from("<IHH", demo, i)
        if k == key and folder not in mine:
            with open(_header_path(msg, folder), "rb") as h:
                h.seek((number - 1) * HEADER)
                mine[folder] = h.read(HEADER)
    if folder_size:
        with open(_header_path(msg, 1), "rb") as h:
            first = h.read(HEADER)
        have = os.path.getsize(_header_path(msg, 1)) // HEADER
        if folder_size > have:
            _append_copies(msg, 1, first, folder_size - have)
    if records or matches:
        folders = sorted(mine)
        per = [matches // len(folders) + (1 if i < matches % len(folders) else 0) for i in range(len(folders))]
        entries = []
        for folder, n in zip(folders, per):
            if n:
                start = _append_copies(msg, folder, mine[folder], n)
                entries += [(folder, start + j) for j in range(n)]
        entries.sort(key=lambda e: e[1])  # posting order: the folders take turns
        rng = random.Random(1)
        others = max(records - len(demo) // 8 - len(entries), 0)
        out = bytearray(demo)
        step = others // (len(entries) + 1) if entries else others
        noise_key = name_key("Somebody Else")
        e = 0
        for i in range(others):
            out += struct.pack("<IHH", noise_key ^ rng.getrandbits(16) << 8, rng.randint(1, 10), rng.randint(1, 500))
            if e < len(entries) and step and (i + 1) % step == 0:
                out += struct.pack("<IHH", key, *entries[e])
                e += 1
        for folder, number in entries[e:]:
            out += struct.pack("<IHH", key, folder, number)
        with open(fast_path, "wb") as f:
            f.write(out)
    return root


def median(values):
    values = sorted(values)
    m = len(values) // 2
    return values[m] if len(values) % 2 else (values[m - 1] + values[m]) / 2


def rounds():
    return int(os.environ.get("TOBRIND_BENCH_ROUNDS", "5")) or 5


def run(argv, env=None, stdin_bytes=None):
    """Wall seconds and peak resident KiB of one child run to its exit."""
    with tempfile.TemporaryFile() as keys:
        if stdin_bytes is not None:
            keys.write(stdin_bytes)
            keys.seek(0)
        start = time.perf_counter()
        child = subprocess.Popen(argv, env=env, stdin=keys if stdin_bytes is not None else subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
    child.returncode = 0
    return seconds, usage.ru_maxrss


def headless(bin_dir, root, keys, work, prefix=()):
    """Runs the program on the base at root with a headless key script."""
    script = os.path.join(work, "keys")
    with open(script, "w") as f:
        f.write(keys + "\n")
    env = dict(os.environ, BRX=root, TOBRIND_HEADLESS=script, TOBRIND_SNAPSHOT_DIR=work,
               TOBRIND_FAKE_TIME="2026-12-16T10:30:00.00")
    env.pop("TOBRIND_BENCH_ROWS", None)
    return run([*prefix, os.path.join(bin_dir, "tobrind")], env)


def row(name, figure, baseline, ratio, goal):
    print("ROW\t%s\t%s\t%s\t%.3f\t%s" % (name, figure, baseline, ratio, goal), flush=True)


def remove_base(root):
    subprocess.run(["rm", "-rf", root], check=True)
