#!/usr/bin/env python3
"""Times the window program from process start to its first painted frame, against the bare Qt
window with the same widgets, alternating the two so that machine noise hits both alike.

Run under a display, e.g.:  xvfb-run -a -s "-screen 0 1280x900x24" bench/startup_compare.py build/release
"""
import os
import statistics
import subprocess
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 60
programs = {"calmstead": f"{build}/app/calmstead", "bare window": f"{build}/bench/bare_window"}
env = dict(os.environ, CALMSTEAD_QUIT_AFTER_FIRST_PAINT="1")
times = {name: [] for name in programs}
for _ in range(runs):
    for name, path in programs.items():
        start = time.perf_counter()
        subprocess.run([path], env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times[name].append((time.perf_counter() - start) * 1000)
for name, t in times.items():
    t.sort()
    print(f"{name:12} median {statistics.median(t):6.1f} ms   p10 {t[len(t) // 10]:6.1f}   p90 {t[len(t) * 9 // 10]:6.1f}")
ratio = statistics.median(times["calmstead"]) / statistics.median(times["bare window"])
print(f"calmstead / bare window: {ratio:.3f}")
