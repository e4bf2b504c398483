#!/usr/bin/python3
"""Reference weights of the principal-component average of kriging evaluators.

Writes tests/data/metamodel/krig_aggregator_reference.txt (run from the repository root with
Debian's /usr/bin/python3 and numpy from python3-numpy). Each case is a matrix D of n rows (one
per evaluator) and m > n columns (one per lined-up point) of means drawn from
random.Random(20261229); the weights are the eigenvector of the largest eigenvalue of the
population covariance of the rows (numpy.cov(D, bias=True), numpy.linalg.eigh), divided by the
sum of its components. Lines:

    case index n m
    row v_1 ... v_m          (n lines, the means, written with repr so they read back exactly)
    weights w_1 ... w_n
"""
import random

import numpy as np

OUT = "tests/data/metamodel/krig_aggregator_reference.txt"
RNG = random.Random(20261229)

# (n, m, correlated): correlated rows share a common signal, so one component dominates.
SHAPES = [(2, 3, True), (2, 8, True), (3, 5, True), (3, 12, False), (4, 9, True), (5, 20, False)]


def case_matrix(n, m, correlated):
    base = [RNG.uniform(-2.0, 2.0) for _ in range(m)]
    rows = []
    for i in range(n):
        scale = RNG.uniform(0.5, 1.5)
        if correlated:
            rows.append([scale * b + RNG.uniform(-0.2, 0.2) for b in base])
        else:
            rows.append([RNG.uniform(-3.0, 3.0) for _ in range(m)])
    return rows


def weights(rows):
    d = np.array(rows, dtype=np.float64)
    values, vectors = np.linalg.eigh(np.cov(d, bias=True))
    v = vectors[:, int(np.argmax(values))]
    return v / v.sum()


def main():
    with open(OUT, "w", encoding="ascii") as out:
        out.write("# principal-component weights of lined-up kriging points; see README.md\n")
        for index, (n, m, correlated) in enumerate(SHAPES):
            rows = case_matrix(n, m, correlated)
            out.write(f"case {index} {n} {m}\n")
            for row in rows:
                out.write("row " + " ".join(repr(v) for v in row) + "\n")
            out.write("weights " + " ".join(repr(float(w)) for w in weights(rows)) + "\n")


if __name__ == "__main__":
    main()
