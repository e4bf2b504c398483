#!/usr/bin/python3
"""Reference values of the kriging distances and variogram fits.

Writes tests/data/metamodel/krig_reference.txt (run from the repository root with Debian's
/usr/bin/python3, numpy and scipy from python3-numpy / python3-scipy):

- distances: random pairs with their Euclidean distance from scipy.spatial.distance.euclidean,
  latitude/longitude pairs with the central angle in degrees from the haversine formula in its
  arcsine form (numpy), and mixed points (latitude/longitude pair, categorical and numeric
  positions) whose distance is the root of the sum of squared per-dimension parts;
- variograms: small data sets with, for every fitted kind, the sill and range of a plain
  sequential gradient descent on the variogram cloud (the same sums in the same order as the
  engine: pair order k = i*q + j, partial sums from 0.0), and the closed-form scale of the
  power kind;
- kriging systems (a second file, tests/data/metamodel/krig_system_reference.txt): point sets
  with values, standard errors and a variogram of fixed sill and range, with the prediction,
  standard error and gradient length at a few points, from numpy.linalg.solve of the same
  bordered ordinary-kriging system [Gamma - delta I - E, 1; 1^T, -delta] w = [values; 0].
"""
import math
import random

import numpy as np
from scipy.spatial import distance

OUT = "tests/data/metamodel/krig_reference.txt"
SYSTEM_OUT = "tests/data/metamodel/krig_system_reference.txt"
RNG = random.Random(20261227)


def haversine_degrees(a, b):
    p1, l1, p2, l2 = np.radians([a[0], a[1], b[0], b[1]])
    h = np.sin((p2 - p1) / 2) ** 2 + np.cos(p1) * np.cos(p2) * np.sin((l2 - l1) / 2) ** 2
    return float(np.degrees(2 * np.arcsin(np.sqrt(h))))


def lat_lon_pair():
    while True:
        a = (RNG.uniform(-80, 80), RNG.uniform(-180, 180))
        b = (RNG.uniform(-80, 80), RNG.uniform(-180, 180))
        angle = haversine_degrees(a, b)
        if 1.0 < angle < 179.0:
            return a, b, angle


# --- the variogram fit, transcribed step by step --------------------------------------------
K = 1.224744871391589


def shape(kind, h, a):
    u = h / a
    if kind == "EXP":
        return 1.0 - math.exp(-u), math.exp(-u)
    if kind == "GAUSSIAN":
        return 1.0 - math.exp(-(u * u)), 2.0 * u * math.exp(-(u * u))
    if kind in ("LINEAR", "QUADRATIC", "SPHERICAL"):
        if not h <= a:
            return 1.0, 0.0
        if kind == "LINEAR":
            return u, 1.0
        if kind == "QUADRATIC":
            return u * u, 2.0 * u
        return 1.5 * u - 0.5 * (u * u * u), 1.5 - 1.5 * u * u
    if kind == "MATERN":
        t = K * u
        return 1.0 - (1.0 + t) * math.exp(-t), 1.5 * u * math.exp(-t)
    if kind == "SECH":
        c = math.cosh(u)
        return 1.0 - 1.0 / c, math.sinh(u) / (c * c)
    if kind == "TANH":
        t = math.tanh(u)
        return t, 1.0 - t * t
    raise ValueError(kind)


def fit(kind, h, g, c, a):
    n = len(h)
    for _ in range(1000):
        S = Gc = Ga = 0.0
        for k in range(n):
            f, fp = shape(kind, h[k], a)
            r = c * f - g[k]
            S += r * r
            Gc += 2.0 * r * f
            Ga += 2.0 * r * (-c * h[k] / (a * a)) * fp
        c2 = c - 0.01 * Gc / n
        a2 = a - 0.01 * Ga / n
        if c2 < 0.000001:
            c2 = 0.000001
        if a2 < 0.000001:
            a2 = 0.000001
        if S / n < 0.000001:
            return c2, a2
        c, a = c2, a2
    return c, a


def euclid_fma(x1, x2):
    s = 0.0
    for p, q in zip(x1, x2):
        d = p - q
        s = d * d + s
    return math.sqrt(s)


def kahan_mean(values):
    s = e = 0.0
    for v in values:
        y = v - e
        t = s + y
        e = (t - s) - y
        s = t
    return (s - e) / len(values)


FITTED = ["EXP", "GAUSSIAN", "LINEAR", "QUADRATIC", "SPHERICAL", "MATERN", "SECH", "TANH"]
MEAN_START = {"EXP", "GAUSSIAN", "MATERN", "SECH", "TANH"}


def variogram_case(points, values):
    h, g = [], []
    for i in range(len(points)):
        for j in range(len(points)):
            h.append(euclid_fma(points[i], points[j]))
            g.append(0.5 * (values[i] - values[j]) ** 2 - 0.0)
    results = {}
    c0 = max(g)
    for kind in FITTED:
        a0 = kahan_mean(h) if kind in MEAN_START else max(h)
        results[kind] = fit(kind, h, g, c0, a0)
    num = den = 0.0
    for k in range(len(h)):
        p = max(h[k], 0.0) ** 1.5
        num += g[k] * p
        den += p * p
    results["POW"] = (1.0 if num == 0.0 or den == 0.0 else num / den, 1.5)
    return results


def main():
    lines = ["# kriging distance and variogram reference (tools/gen_krig_reference.py)"]
    for _ in range(200):
        d = RNG.randint(1, 6)
        x1 = [RNG.uniform(-10, 10) for _ in range(d)]
        x2 = [RNG.uniform(-10, 10) for _ in range(d)]
        lines.append("euclid %d %s %s %r" % (d, " ".join(map(repr, x1)), " ".join(map(repr, x2)),
                                             float(distance.euclidean(x1, x2))))
    for _ in range(1000):
        a, b, angle = lat_lon_pair()
        lines.append("sphere %r %r %r %r %r" % (a[0], a[1], b[0], b[1], angle))
    for _ in range(100):
        a, b, angle = lat_lon_pair()
        c1, c2 = RNG.choice([0.0, 1.0]), RNG.choice([0.0, 1.0])
        n1, n2 = RNG.uniform(-5, 5), RNG.uniform(-5, 5)
        parts = [angle, 0.0 if c1 == c2 else 1.0, n1 - n2]
        value = math.sqrt(sum(p * p for p in parts))
        lines.append("mixed %r %r %r %r %r %r %r %r %r" % (a[0], a[1], c1, n1, b[0], b[1], c2, n2, value))

    sets = [(1, 8, 1.0), (2, 12, 1.0), (3, 10, 0.5), (2, 9, 3.0)]
    for index, (d, n, spread) in enumerate(sets):
        points = [[RNG.uniform(0, spread) for _ in range(d)] for _ in range(n)]
        values = [math.sin(3 * sum(p)) + RNG.uniform(-0.1, 0.1) for p in points]
        lines.append("dataset %d %d %d" % (index, n, d))
        for p, y in zip(points, values):
            lines.append("point %s %r" % (" ".join(map(repr, p)), y))
        for kind, (c, a) in variogram_case(points, values).items():
            lines.append("fit %s %r %r" % (kind, c, a))
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


# --- the kriging system, solved by numpy ------------------------------------------------------
def semivariance(kind, h, c, a):
    return c * shape(kind, h, a)[0]


def krig_system(points, values, errors, kind, c, a):
    """The weights and the factorised matrix of the bordered system."""
    n = len(points)
    m = np.zeros((n + 1, n + 1))
    for p in range(n):
        for q in range(p, n):
            m[p, q] = m[q, p] = semivariance(kind, euclid_fma(points[p], points[q]), c, a)
    m[n, :n] = 1.0
    m[:n, n] = 1.0
    off = np.abs(m - np.diag(np.diag(m)))
    delta = math.sqrt(float(n)) * 1e-6 * float(off.max())
    m -= delta * np.eye(n + 1)
    for p in range(n):
        m[p, p] -= errors[p] ** 2
    r = np.array(list(values) + [0.0])
    return np.linalg.solve(m, r), m


def krig_predict(points, kind, c, a, w, m, xout):
    n = len(points)
    g = np.array([semivariance(kind, euclid_fma(xout, points[p]), c, a) for p in range(n)] + [1.0])
    value = float(w @ g)
    error = math.sqrt(abs(float(g @ np.linalg.solve(m, g))))
    grad = np.zeros(len(xout))
    for p in range(n):
        h = euclid_fma(xout, points[p])
        factor = (c / a) * shape(kind, h, a)[1]
        grad += w[p] * factor * (np.array(xout) - np.array(points[p])) / h
    return value, error, float(np.sqrt(grad @ grad))


SYSTEM_SIZES = [3, 4, 5, 7, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100, 120, 150, 200, 250, 300]
SYSTEM_KINDS = ["SPHERICAL", "EXP", "GAUSSIAN", "MATERN"]


def system_main():
    rng = random.Random(20261228)
    lines = ["# kriging system reference (tools/gen_krig_reference.py)"]
    for index in range(60):
        d = 1 + index % 5
        n = SYSTEM_SIZES[index % len(SYSTEM_SIZES)]
        kind = SYSTEM_KINDS[index % len(SYSTEM_KINDS)]
        noisy = index % 2 == 1
        near_duplicates = index % 6 == 3
        points = [[rng.uniform(0, 1) for _ in range(d)] for _ in range(n)]
        if near_duplicates:
            for p in range(0, n - 1, 3):
                points[p + 1] = [x + rng.uniform(-1e-7, 1e-7) for x in points[p]]
        values = [math.sin(3 * sum(p)) + rng.uniform(-0.1, 0.1) for p in points]
        errors = [rng.uniform(0.0, 0.1) if noisy else 0.0 for _ in points]
        c = rng.uniform(0.3, 1.5)
        a = rng.uniform(0.3, 1.5) * math.sqrt(d)
        w, m = krig_system(points, values, errors, kind, c, a)
        lines.append("system %d %d %d %s %r %r" % (index, n, d, kind, c, a))
        for p, y, e in zip(points, values, errors):
            lines.append("kpoint %s %r %r" % (" ".join(map(repr, p)), y, e))
        for _ in range(3):
            xout = [rng.uniform(-0.1, 1.1) for _ in range(d)]
            value, error, grad = krig_predict(points, kind, c, a, w, m, xout)
            lines.append("predict %s %r %r %r" % (" ".join(map(repr, xout)), value, error, grad))
    with open(SYSTEM_OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
    system_main()
