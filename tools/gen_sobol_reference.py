#!/usr/bin/env python3
"""Writes the Sobol reference fixtures of tests/data/metamodel/ from scipy's unscrambled Sobol
sequence at 52 bits (scipy.stats.qmc.Sobol(d, scramble=False, bits=52), scipy 1.10.1 with the
Joe-Kuo direction numbers). scipy's point 0 is the origin, which the engine never returns, so
the fixtures hold scipy's points 1..n. Each coordinate is written as its 52-bit integer
x = coordinate * 2^52 (exact), in hexadecimal.

- sobol52_points.txt: every coordinate of points 1..4096 for d = 1, 2 and 7.
- sobol52_digests.txt: for d = 40, 300 and 1111 (4096 points) and 21201 (1024 points) the full
  data would take 1 to 200 MB, so it holds per point and per dimension a 64-bit digest of the
  integers, plus the full integers of a sample of points and dimensions:
      pointDigest(i) = sum over j = 1..d of mix(x_ij + j * G) mod 2^64
      dimDigest(j)   = sum over i = 1..n of mix(x_ij + i * G) mod 2^64
  with G = 0x9E3779B97F4A7C15 and mix the SplitMix64 output function.

Run with /usr/bin/python3 (Debian's python3-scipy)."""
import os
import sys
import warnings

import numpy as np
import scipy
from scipy.stats import qmc

G = np.uint64(0x9E3779B97F4A7C15)
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "metamodel")


def mix(z):
    z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
    z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    return z ^ (z >> np.uint64(31))


def sobol_integers(d, n):
    """scipy's points 1..n of dimension d as an n x d array of uint64 integers."""
    engine = qmc.Sobol(d, scramble=False, bits=52)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # n + 1 is not a power of 2
        points = engine.random(n + 1)[1:]
    ints = points * 2.0**52
    assert np.all(ints == np.floor(ints)) and np.all(ints < 2.0**52)
    return ints.astype(np.uint64)


def write_points(f, d, n):
    x = sobol_integers(d, n)
    f.write(f"case points {d} {n}\n")
    for i in range(n):
        f.write(" ".join(format(int(v), "x") for v in x[i]) + "\n")


def write_digests(f, d, n):
    x = sobol_integers(d, n)
    with np.errstate(over="ignore"):
        j = np.arange(1, d + 1, dtype=np.uint64)
        i = np.arange(1, n + 1, dtype=np.uint64)
        point_digest = mix(x + j[None, :] * G).sum(axis=1, dtype=np.uint64)
        dim_digest = mix(x + i[:, None] * G).sum(axis=0, dtype=np.uint64)
    f.write(f"case digests {d} {n}\n")
    for start in range(0, n, 8):
        f.write("pointDigest " + " ".join(format(int(v), "x") for v in point_digest[start:start + 8]) + "\n")
    for start in range(0, d, 8):
        f.write("dimDigest " + " ".join(format(int(v), "x") for v in dim_digest[start:start + 8]) + "\n")
    sample_points = sorted({1, 2, 3, 4, 5, n // 2, n})
    sample_dims = sorted(set(range(1, d + 1, max(1, d // 64))) | {d})
    for p in sample_points:
        for q in sample_dims:
            f.write(f"sample {p} {q} {int(x[p - 1, q - 1]):x}\n")


def main():
    if scipy.__version__ != "1.10.1":
        print(f"warning: scipy {scipy.__version__}, the fixtures were made with 1.10.1", file=sys.stderr)
    os.makedirs(OUT, exist_ok=True)
    header = (f"# scipy {scipy.__version__} qmc.Sobol(d, scramble=False, bits=52), points 1..n, "
              "52-bit integers in hex; written by tools/gen_sobol_reference.py\n")
    with open(os.path.join(OUT, "sobol52_points.txt"), "w") as f:
        f.write(header)
        for d in (1, 2, 7):
            write_points(f, d, 4096)
    with open(os.path.join(OUT, "sobol52_digests.txt"), "w") as f:
        f.write(header)
        for d, n in ((40, 4096), (300, 4096), (1111, 4096), (21201, 1024)):
            write_digests(f, d, n)


if __name__ == "__main__":
    main()
