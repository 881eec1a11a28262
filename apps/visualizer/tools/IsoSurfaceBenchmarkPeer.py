#!/usr/bin/python3
"""The peer of iso_surface_bench: scikit-image's marching cubes on the same grid.

Usage: IsoSurfaceBenchmarkPeer.py <grid.raw> <n> <level> <check closure 0|1>
The grid holds n^3 little-endian float32 values, z slowest and y fastest; the
volume is taken in that memory order as it stands.
Prints one line: "<vertices> <triangles> <best milliseconds> <watertight 0|1> <its CPU milliseconds>";
without the check, watertight is 0.
"""
import sys
import time

import numpy as np
from skimage import measure


def watertight(vertices, faces):
    # Weld equal positions, drop faces that collapse, then every edge must join exactly two faces.
    _, inverse = np.unique(vertices, axis=0, return_inverse=True)
    welded = inverse.reshape(-1)[faces]
    keep = (welded[:, 0] != welded[:, 1]) & (welded[:, 1] != welded[:, 2]) & (welded[:, 0] != welded[:, 2])
    welded = welded[keep]
    edges = np.concatenate([welded[:, [0, 1]], welded[:, [1, 2]], welded[:, [2, 0]]])
    edges.sort(axis=1)
    _, counts = np.unique(edges, axis=0, return_counts=True)
    return bool(np.all(counts == 2))


def main():
    path, n, level, check = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4] == "1"
    volume = np.fromfile(path, dtype="<f4").reshape(n, n, n)
    best = None
    for _ in range(3):
        start = time.perf_counter()
        cpu_start = time.process_time()
        vertices, faces, _, _ = measure.marching_cubes(volume, level)
        elapsed = (time.perf_counter() - start) * 1000.0
        cpu = (time.process_time() - cpu_start) * 1000.0
        if best is None or elapsed < best[0]:
            best = (elapsed, cpu)
    print(f"{len(vertices)} {len(faces)} {best[0]:.1f} {int(check and watertight(vertices, faces))} {best[1]:.1f}")


if __name__ == "__main__":
    main()
