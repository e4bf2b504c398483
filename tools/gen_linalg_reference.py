#!/usr/bin/python3
"""Reference values for the dense linear-algebra tests, computed once with numpy (LAPACK).

Writes, under tests/data/numeric/linalg/:
  svd_reference.txt    30 random matrices (square, tall, wide, rank-deficient): singular values
                       from numpy.linalg.svd and least-squares solutions X = V S+ U^T B with
                       singular values below 1e-9 dropped (the minimum-norm solution).
  eigen_reference.txt  30 random symmetric matrices with their eigenvalues in ascending order
                       from numpy.linalg.eigvalsh.

With --time it instead prints the time numpy takes for an LU solve (numpy.linalg.solve) and a
full SVD (numpy.linalg.svd) of random n x n matrices, n = 10, 50, 200, for the benchmark README.

Run: /usr/bin/python3 tools/gen_linalg_reference.py [--time]   (needs python3-numpy)
"""
import os
import sys
import timeit

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "numeric", "linalg")
CUTOFF = 1e-9


def numbers(values):
    return " ".join(repr(float(v)) for v in np.asarray(values).ravel())


def svd_cases(rng):
    shapes = []
    for m, n in [(1, 1), (2, 2), (3, 3), (5, 5), (8, 8), (12, 12)]:
        shapes.append(("square", m, n, None))
    for m, n in [(2, 1), (3, 2), (6, 3), (10, 4), (12, 7), (9, 8)]:
        shapes.append(("tall", m, n, None))
    for m, n in [(1, 2), (1, 3), (2, 5), (3, 4), (4, 9), (7, 11)]:
        shapes.append(("wide", m, n, None))
    for m, n, r in [(4, 4, 2), (6, 6, 5), (8, 3, 1), (10, 5, 3), (12, 8, 4), (7, 7, 1)]:
        shapes.append(("rankdeficient", m, n, r))
    for m, n, r in [(3, 6, 2), (5, 9, 3), (2, 4, 1), (6, 10, 4), (9, 4, 2), (5, 5, 3)]:
        shapes.append(("rankdeficient", m, n, r))
    cases = []
    for label, m, n, r in shapes:
        if r is None:
            scale = 10.0 ** rng.integers(-2, 3)
            a = rng.uniform(-1.0, 1.0, size=(m, n)) * scale
        else:
            a = rng.uniform(-1.0, 1.0, size=(m, r)) @ rng.uniform(-1.0, 1.0, size=(r, n))
        k = 1 + int(rng.integers(0, 3))
        b = rng.uniform(-1.0, 1.0, size=(m, k))
        u, s, vt = np.linalg.svd(a, full_matrices=False)
        sinv = np.array([0.0 if v < CUTOFF else 1.0 / v for v in s])
        x = vt.T @ np.diag(sinv) @ u.T @ b
        cases.append((label, a, s, b, x))
    return cases


def eigen_cases(rng):
    cases = []
    for i in range(30):
        n = 1 + (i % 12)
        a = rng.uniform(-1.0, 1.0, size=(n, n)) * 10.0 ** rng.integers(-1, 2)
        a = (a + a.T) / 2.0
        a = np.triu(a) + np.triu(a, 1).T  # exactly symmetric bit for bit
        cases.append((a, np.linalg.eigvalsh(a)))
    return cases


def write_reference():
    rng = np.random.default_rng(20261221)
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "svd_reference.txt"), "w") as f:
        f.write("# numpy %s: case index kind m n k; A (m x n), s, B (m x k), X (n x k), row-major\n"
                % np.__version__)
        for i, (label, a, s, b, x) in enumerate(svd_cases(rng)):
            m, n = a.shape
            f.write("case %d %s %d %d %d\n" % (i, label, m, n, b.shape[1]))
            f.write("A %s\ns %s\nB %s\nX %s\n" % (numbers(a), numbers(s), numbers(b), numbers(x)))
    with open(os.path.join(OUT, "eigen_reference.txt"), "w") as f:
        f.write("# numpy %s: case index n; A (n x n, symmetric), d (ascending), row-major\n" % np.__version__)
        for i, (a, d) in enumerate(eigen_cases(rng)):
            f.write("case %d %d\n" % (i, a.shape[0]))
            f.write("A %s\nd %s\n" % (numbers(a), numbers(d)))


def time_numpy():
    rng = np.random.default_rng(1)
    for n in (10, 50, 200):
        a = rng.uniform(-1.0, 1.0, size=(n, n))
        b = rng.uniform(-1.0, 1.0, size=n)
        for name, fn in (("LU solve", lambda: np.linalg.solve(a, b)),
                         ("SVD", lambda: np.linalg.svd(a))):
            reps = max(3, int(2000 / n))
            best = min(timeit.repeat(fn, number=reps, repeat=5)) / reps
            print("%-8s n=%-4d %12.1f us" % (name, n, best * 1e6))


if __name__ == "__main__":
    if "--time" in sys.argv:
        time_numpy()
    else:
        write_reference()
