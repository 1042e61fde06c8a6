#!/usr/bin/env python3
"""Times the window program from process start to its first painted frame and to its end (it closes
at once after that frame), against the bare Qt window with the same widgets, alternating the two so
that machine noise hits both alike.

The window program starts as it does for someone who used it before: with a remembered form
(every contact, deputies, own steps) in the per-user data folder of a scratch home, so that reading
it is part of the time; the real home is never touched.

An X server started without -noreset (as xvfb-run starts Xvfb) resets itself each time its last
client leaves, and a program that connects meanwhile waits for the reset: started one after the
other, a good part of the starts of either program took some 50 ms longer, depending only on how
soon it followed the other. So the script stays connected to the display for the whole run (no
server resets in between); --let-server-reset leaves it alone, to see the difference.

The report gives, for each program, the share of slow starts and the median of each mode, the
modes told apart by one threshold for both programs: the split of all the times that leaves each
side closest to its own mean, unless --threshold gives one; then the ratio of the two medians and
the median of the ratios within each round (both programs started one after the other, the first in
turn), which a machine whose speed drifts during the run disturbs less. Those count until the
process has ended; the last line gives the same two ratios up to the first frame, which each
program reports through the descriptor CALMSTEAD_FIRST_FRAME_FD names once that frame is done.

Run under a display, e.g.:
  xvfb-run -a -s "-screen 0 1280x900x24" bench/startup_compare.py build/release [RUNS] [--histogram]
"""
import argparse
import json
import os
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
parser.add_argument("build", nargs="?", default="build/release")
parser.add_argument("runs", nargs="?", type=int, default=60)
parser.add_argument("--histogram", action="store_true", help="print the distribution of single starts")
parser.add_argument("--threshold", type=float, help="ms above which a start counts as slow")
parser.add_argument("--bin", type=float, default=5.0, help="histogram bin width in ms")
parser.add_argument("--let-server-reset", action="store_true",
                    help="do not stay connected to the display, so that the X server resets between starts")
args = parser.parse_args()


def x_cookie(number):
    """The MIT-MAGIC-COOKIE-1 for display `number` in the X authority file, or None."""
    path = os.environ.get("XAUTHORITY") or os.path.join(os.path.expanduser("~"), ".Xauthority")
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    at = 0
    while at + 2 <= len(data):
        fields = []
        at += 2  # the address family
        for _ in range(4):  # address, display number, name, data: each a 16-bit length and bytes
            (n,) = struct.unpack_from(">H", data, at)
            fields.append(data[at + 2:at + 2 + n])
            at += 2 + n
        if fields[1].decode(errors="replace") in (number, "") and fields[2] == b"MIT-MAGIC-COOKIE-1":
            return fields[3]
    return None


def hold_display():
    """Connects to the local X display and returns the open socket, or None when there is none."""
    display = os.environ.get("DISPLAY", "")
    if not display.startswith(":"):
        return None
    number = display[1:].split(".")[0]
    cookie = x_cookie(number)
    name = b"MIT-MAGIC-COOKIE-1" if cookie else b""
    cookie = cookie or b""
    pad = lambda b: b + b"\0" * (-len(b) % 4)
    for address in ("\0/tmp/.X11-unix/X" + number, "/tmp/.X11-unix/X" + number):
        try:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(address)
            s.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, len(name), len(cookie)) + pad(name) + pad(cookie))
            if s.recv(8)[:1] == b"\1":
                return s
            s.close()
        except OSError:
            continue
    return None


holder = None if args.let_server_reset else hold_display()
if holder is None and not args.let_server_reset:
    print("warning: could not stay connected to the display: an X server may reset between starts", file=sys.stderr)

programs = {"calmstead": f"{args.build}/app/calmstead", "bare window": f"{args.build}/bench/bare_window"}
scratch = tempfile.TemporaryDirectory(prefix="calmstead-startup-")
data_dir = os.path.join(scratch.name, "data", "Olvane", "Calmstead")
os.makedirs(data_dir)
keys = ["contact", "phone", "email", "insurer", "legal", "dpa", "provider", "police", "bank", "itprovider"]
remembered = {
    "format": "calmstead-details", "version": 1, "org": "Riverside Regional Housing Association Ltd", "kind": "bec",
    "contacts": {k: {"value": f"{k} +44 161 496 00{i:02}", "deputy": f"Deputy {i}"} for i, k in enumerate(keys)},
    "own_steps": [{"phase": p, "text": f"Our own {p.lower()} step, with the numbers to ring"}
                  for p in ["Detect", "Contain", "Eradicate", "Recover", "Review"]],
    "review_by": "2030-01-31", "paper": "a4",
}
with open(os.path.join(data_dir, "details.json"), "w") as f:
    json.dump(remembered, f, indent=2)
env = dict(os.environ, CALMSTEAD_QUIT_AFTER_FIRST_PAINT="1", HOME=scratch.name,
           **{f"XDG_{kind.upper()}_HOME": os.path.join(scratch.name, kind) for kind in ["data", "config", "cache", "state"]})
env.pop("APPDATA", None)
times = {name: [] for name in programs}
frames = {name: [] for name in programs}  # to the first frame done, where the program told it
# Each round starts both programs, the first of them in turn, so that neither always runs on the
# other's warm caches; the ratio within a round compares two starts the machine made alike.
order = list(programs.items())
for round_number in range(args.runs):
    for name, path in order if round_number % 2 == 0 else order[::-1]:
        told, tell = os.pipe()
        start_ns = time.monotonic_ns()
        start = time.perf_counter()
        subprocess.run([path], env=dict(env, CALMSTEAD_FIRST_FRAME_FD=str(tell)), pass_fds=(tell,), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times[name].append((time.perf_counter() - start) * 1000)
        os.close(tell)
        with os.fdopen(told) as report:
            line = report.readline().strip()
        if line:
            frames[name].append(float(line) - start_ns / 1e6)
paired = statistics.median(c / b for c, b in zip(times["calmstead"], times["bare window"]))


def split(values):
    """The threshold between the two modes: the cut of the sorted values with the least
    within-side sum of squares (a one-dimensional two-means)."""
    v = sorted(values)
    best, cut = None, v[-1]
    for i in range(1, len(v)):
        low, high = v[:i], v[i:]
        cost = sum((x - statistics.fmean(low)) ** 2 for x in low) + sum((x - statistics.fmean(high)) ** 2 for x in high)
        if best is None or cost < best:
            best, cut = cost, (v[i - 1] + v[i]) / 2
    return cut


threshold = args.threshold if args.threshold is not None else split(times["calmstead"] + times["bare window"])


def mode_median(values):
    return f"{statistics.median(values):6.1f}" if values else "     -"


for name, t in times.items():
    t.sort()
    fast = [x for x in t if x <= threshold]
    slow = [x for x in t if x > threshold]
    print(f"{name:12} median {statistics.median(t):6.1f} ms   p10 {t[len(t) // 10]:6.1f}   p90 {t[len(t) * 9 // 10]:6.1f}"
          f"   slow {100 * len(slow) / len(t):3.0f}%   fast mode {mode_median(fast)}   slow mode {mode_median(slow)}")
ratio = statistics.median(times["calmstead"]) / statistics.median(times["bare window"])
print(f"calmstead / bare window: {ratio:.3f}, median of the rounds' ratios {paired:.3f}   (slow: above {threshold:.1f} ms;"
      f" {'the server may reset between starts' if holder is None else 'no server reset between starts'})")

if all(len(f) == args.runs for f in frames.values()):
    c, b = frames["calmstead"], frames["bare window"]
    print(f"to the first frame: calmstead {statistics.median(c):.1f} ms, bare window {statistics.median(b):.1f} ms,"
          f" {statistics.median(c) / statistics.median(b):.3f}, median of the rounds' ratios"
          f" {statistics.median(x / y for x, y in zip(c, b)):.3f}")

if args.histogram:
    width = args.bin
    low = int(min(min(t) for t in times.values()) // width)
    high = int(max(max(t) for t in times.values()) // width)
    print(f"\n{'ms':>9}  {'calmstead':<30}{'bare window':<30}")
    for b in range(low, high + 1):
        counts = [sum(1 for x in t if b * width <= x < (b + 1) * width) for t in times.values()]
        print(f"{b * width:5.0f}-{(b + 1) * width:<4.0f}" + "".join(f"{c:3} {'#' * min(c, 25):<26}" for c in counts))
