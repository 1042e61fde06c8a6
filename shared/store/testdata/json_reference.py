#!/usr/bin/env python3
"""Reference side of the JSON writer tests: python's own json module.

  json_reference.py write DIR COUNT
      For each i below COUNT reads DIR/i.tag (a value in the line format below), writes it with
      json.dumps(value, indent=2) to DIR/i.py.json, and checks that DIR/i.ours.json is pure
      ASCII and that json.loads reads it back as the same value.
  json_reference.py redump DIR
      For each DIR/*.in writes json.dumps(json.loads(text), indent=2) to the matching *.py.json.

Line format, one value per line, containers followed by their contents:
  n | b 0 | b 1 | i <decimal> | r <16 hex digits: IEEE 754 bits> | s <hex of UTF-8 bytes>
  a <count> (then count values) | o <count> (then count pairs of an "s" key line and a value)
"""
import json
import math
import pathlib
import struct
import sys


def read_tag(lines):
    kind, _, arg = next(lines).partition(" ")
    if kind == "n":
        return None
    if kind == "b":
        return arg == "1"
    if kind == "i":
        return int(arg)
    if kind == "r":
        return struct.unpack(">d", bytes.fromhex(arg))[0]
    if kind == "s":
        return bytes.fromhex(arg).decode("utf-8")
    if kind == "a":
        return [read_tag(lines) for _ in range(int(arg))]
    if kind == "o":
        obj = {}
        for _ in range(int(arg)):
            key = read_tag(lines)
            if key in obj:
                raise ValueError(f"duplicate key {key!r} in the test data")
            obj[key] = read_tag(lines)
        return obj
    raise ValueError(f"bad line kind {kind!r}")


def same(a, b, where="$"):
    """None when a and b are the same JSON value (types, order, NaN, sign of zero), else why not."""
    if type(a) is not type(b):
        return f"{where}: {type(a).__name__} {a!r} against {type(b).__name__} {b!r}"
    if isinstance(a, float):
        if math.isnan(a) and math.isnan(b):
            return None
        if a != b or math.copysign(1, a) != math.copysign(1, b):
            return f"{where}: {a!r} against {b!r}"
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return f"{where}: {len(a)} elements against {len(b)}"
        for i, (x, y) in enumerate(zip(a, b)):
            if (why := same(x, y, f"{where}[{i}]")) is not None:
                return why
        return None
    if isinstance(a, dict):
        if list(a) != list(b):
            return f"{where}: keys {list(a)!r} against {list(b)!r}"
        for k in a:
            if (why := same(a[k], b[k], f"{where}[{k!r}]")) is not None:
                return why
        return None
    return None if a == b else f"{where}: {a!r} against {b!r}"


def write(folder, count):
    failures = 0
    for i in range(count):
        value = read_tag(iter((folder / f"{i}.tag").read_text(encoding="ascii").splitlines()))
        (folder / f"{i}.py.json").write_bytes(json.dumps(value, indent=2).encode("ascii"))
        ours = (folder / f"{i}.ours.json").read_bytes()
        if any(byte > 127 for byte in ours):
            why = "a byte above 127"
        else:
            why = same(value, json.loads(ours.decode("ascii")))
        if why is not None:
            failures += 1
            print(f"document {i}: python reads ours differently: {why}")
    return failures


def redump(folder):
    for source in sorted(folder.glob("*.in")):
        value = json.loads(source.read_text(encoding="utf-8"))
        source.with_suffix(".py.json").write_bytes(json.dumps(value, indent=2).encode("ascii"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "write":
        sys.exit(1 if write(pathlib.Path(sys.argv[2]), int(sys.argv[3])) else 0)
    if len(sys.argv) == 3 and sys.argv[1] == "redump":
        sys.exit(redump(pathlib.Path(sys.argv[2])))
    sys.exit(__doc__)
