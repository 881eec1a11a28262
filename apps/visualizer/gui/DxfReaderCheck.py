#!/usr/bin/python3
"""Compares the visualizer's DXF reader with ezdxf on one drawing: per entity the same layer
and points. The reader keeps an LWPOLYLINE's vertices only with an elevation line and inside
the header extents; the same rules are applied to what ezdxf reads."""
import subprocess
import sys

try:
    from ezdxf import recover
except ImportError:
    print("SKIPPED: python3-ezdxf is not installed (scripts/setup installs it)")
    sys.exit(77)

dump, drawing = sys.argv[1], sys.argv[2]
doc, _ = recover.readfile(drawing)
low = doc.header.get("$EXTMIN")
high = doc.header.get("$EXTMAX")

def inside(p):
    return all(low[k] <= p[k] <= high[k] for k in range(3))

expected = []
for entity in doc.modelspace():
    kind = entity.dxftype()
    if kind == "POLYLINE":
        points = [tuple(v.dxf.location) for v in entity.vertices]
    elif kind == "LWPOLYLINE":
        points = []
        if entity.dxf.hasattr("elevation"):
            e = entity.dxf.elevation
            points = [p for p in ((x, y, e) for x, y in (q[:2] for q in entity.get_points())) if inside(p)]
    else:
        continue
    expected.append((entity.dxf.layer, points))

ours = {}
for line in subprocess.run([dump, drawing], check=True, capture_output=True, text=True).stdout.splitlines():
    index, layer, *points = line.split(" ")
    ours[int(index)] = (layer, [tuple(float(c) for c in p.split(",")) for p in points])

failures = 0
if sorted(ours) != list(range(len(expected))):
    print(f"entities: ours {sorted(ours)}, ezdxf {len(expected)}")
    failures += 1
for i, (layer, points) in enumerate(expected):
    got = ours.get(i)
    close = got and got[0] == layer and len(got[1]) == len(points) and all(
        abs(a - b) <= 1e-5 * max(1.0, abs(b)) for p, q in zip(got[1], points) for a, b in zip(p, q))
    if not close:
        print(f"entity {i}: ours {got}, ezdxf ({layer}, {points})")
        failures += 1
print(f"{len(expected)} entities compared, {failures} differ")
sys.exit(1 if failures else 0)
