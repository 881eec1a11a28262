#!/usr/bin/python3
"""Compares the visualizer's DXF reader with ezdxf on drawings: per entity the same layer and
points. The reader reads no entity of a drawing whose header lacks an extent, keeps an
LWPOLYLINE's vertices only with an elevation line and inside the header extents that are finite
as floats, and leaves out every point with a coordinate that is not finite as a float, saying
how many; the same rules are applied to what ezdxf reads."""
import math
import re
import struct
import subprocess
import sys

try:
    from ezdxf import recover
except ImportError:
    print("SKIPPED: python3-ezdxf is not installed (scripts/setup installs it)")
    sys.exit(77)


def as_float(c):
    try:
        return struct.unpack("f", struct.pack("f", c))[0]
    except OverflowError:  # rounds beyond the largest float
        return math.copysign(math.inf, c)


def finite_as_float(p):
    return all(math.isfinite(as_float(c)) for c in p)


def expected_entities(drawing):
    doc, _ = recover.readfile(drawing)
    low = doc.header.get("$EXTMIN")
    high = doc.header.get("$EXTMAX")
    if low is None or high is None:
        return [], 0

    def within(lower, c, upper):
        lower, upper = as_float(lower), as_float(upper)
        return (not math.isfinite(lower) or lower <= c) and (not math.isfinite(upper) or c <= upper)

    def inside(p):
        return all(within(low[k], p[k], high[k]) for k in range(3))

    entities, left_out = [], 0
    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "POLYLINE":
            points = [tuple(v.dxf.location) for v in entity.vertices]
        elif kind == "LWPOLYLINE":
            points = []
            if entity.dxf.hasattr("elevation"):
                e = entity.dxf.elevation
                points = [(x, y, e) for x, y in (q[:2] for q in entity.get_points())]
        else:
            continue
        finite = [p for p in points if finite_as_float(p)]
        left_out += len(points) - len(finite)
        if kind == "LWPOLYLINE":
            finite = [p for p in finite if inside(p)]
        entities.append((entity.dxf.layer, finite))
    return entities, left_out


def compare(dump, drawing):
    expected, left_out = expected_entities(drawing)
    run = subprocess.run([dump, drawing], check=True, capture_output=True, text=True)
    ours = {}
    for line in run.stdout.splitlines():
        index, layer, points = line.split("\t")
        ours[int(index)] = (layer, [tuple(float(c) for c in p.split(",")) for p in points.split()])

    failures = 0
    if sorted(ours) != list(range(len(expected))):
        print(f"{drawing}: entities: ours {sorted(ours)}, ezdxf {len(expected)}")
        failures += 1
    for i, (layer, points) in enumerate(expected):
        got = ours.get(i)
        close = got and got[0] == layer and len(got[1]) == len(points) and all(
            abs(a - b) <= 1e-5 * max(1.0, abs(b)) for p, q in zip(got[1], points) for a, b in zip(p, q))
        if not close:
            print(f"{drawing} entity {i}: ours {got}, ezdxf ({layer}, {points})")
            failures += 1
    said = re.findall(r"ERROR: (\d+) points of the DXF file .* left out", run.stderr)
    if said != ([str(left_out)] if left_out else []):
        print(f"{drawing}: {left_out} points not finite, the reader said {said}")
        failures += 1
    print(f"{drawing}: {len(expected)} entities compared, {left_out} points left out, {failures} differ")
    return failures


dump, drawings = sys.argv[1], sys.argv[2:]
sys.exit(1 if sum(compare(dump, d) for d in drawings) else 0)
