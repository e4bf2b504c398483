#!/usr/bin/python3
"""Kriging predictions and standard errors from scikit-learn's GaussianProcessRegressor.

Reads tests/data/metamodel/krig_system_reference.txt (written by tools/gen_krig_reference.py)
and writes tests/data/metamodel/krig_sklearn_reference.txt: for every EXP, GAUSSIAN and MATERN
system, the prediction and standard error of a Gaussian process with fixed kernels
(optimizer=None) at the same prediction points. Run from the repository root with Debian's
/usr/bin/python3 and python3-sklearn (apt-get install python3-sklearn; written with 1.2.1).

Kernel correspondence. The engine's variogram is gamma(h) = c f(h / a); the matching
covariance is C(h) = c - gamma(h):
- EXP:      c exp(-h/a)                       = ConstantKernel(c) * Matern(a, nu=0.5)
- GAUSSIAN: c exp(-(h/a)^2)                   = ConstantKernel(c) * RBF(a / sqrt(2))
- MATERN:   c (1 + k h/a) exp(-k h/a), k = sqrt(1.5)
                                              = ConstantKernel(c) * Matern(a sqrt(2), nu=1.5)
The engine's diagonal shift delta (sqrt(N) 1e-6 times the largest off-diagonal magnitude of
the bordered matrix) and the squared standard errors E become the per-point alpha = delta + e^2.

The unknown mean. Writing K = C + delta I + E, eliminating the border of the engine's system
[Gamma - delta I - E, 1; 1^T, -delta] gives exactly
    prediction = k.K^-1 (y - m 1) + m,  m = 1.K^-1 y / (1.K^-1 1 - delta'),
    error^2    = c - k.K^-1 k + (1 - 1.K^-1 k)^2 / (1.K^-1 1 - delta'),
with delta' = delta / (1 + c delta). A zero-mean Gaussian process with the extra kernel
ConstantKernel(s) (a prior N(0, s) on the mean) gives the same formulas with -delta' replaced
by +1/s. The engine's system is therefore the process with s = -1/delta', a negative variance
that no positive-definite kernel (nor scikit-learn's Cholesky) admits; the nearest admissible
process is s -> infinity (plain ordinary kriging). With y centred on its mean first (which
changes nothing in the limit) and s = S below, the two differ by O(delta' / 1.K^-1 1) in the
mean term, which stays below the 1e-5 the comparison allows on these data sets (the script
checks this against the numpy solution of the bordered system and stops otherwise).
"""
import math

import numpy as np
from sklearn.gaussian_process import GaussianProcessRegressor
from sklearn.gaussian_process.kernels import RBF, ConstantKernel, Matern

IN = "tests/data/metamodel/krig_system_reference.txt"
OUT = "tests/data/metamodel/krig_sklearn_reference.txt"
S = 1e5


def base_kernel(kind, c, a):
    if kind == "EXP":
        shape = Matern(length_scale=a, length_scale_bounds="fixed", nu=0.5)
    elif kind == "GAUSSIAN":
        shape = RBF(length_scale=a / math.sqrt(2.0), length_scale_bounds="fixed")
    elif kind == "MATERN":
        shape = Matern(length_scale=a * math.sqrt(2.0), length_scale_bounds="fixed", nu=1.5)
    else:
        return None
    return ConstantKernel(c, constant_value_bounds="fixed") * shape


def read_systems():
    systems = []
    for line in open(IN):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "system":
            d = int(words[3])
            systems.append({"index": int(words[1]), "d": d, "kind": words[4],
                            "c": float(words[5]), "a": float(words[6]),
                            "x": [], "y": [], "e": [], "p": []})
        elif words[0] == "kpoint":
            s = systems[-1]
            nums = list(map(float, words[1:]))
            s["x"].append(nums[:s["d"]])
            s["y"].append(nums[s["d"]])
            s["e"].append(nums[s["d"] + 1])
        elif words[0] == "predict":
            systems[-1]["p"].append(list(map(float, words[1:])))
    return systems


def delta_of(x, c, kernel_shape):
    n = len(x)
    cov = kernel_shape(np.array(x))
    gamma = c - cov
    np.fill_diagonal(gamma, 0.0)
    return math.sqrt(float(n)) * 1e-6 * max(1.0, float(np.abs(gamma).max()))


def main():
    lines = ["# scikit-learn GaussianProcessRegressor, fixed kernels (tools/gen_krig_sklearn_reference.py)"]
    worst = 0.0
    for s in read_systems():
        kernel = base_kernel(s["kind"], s["c"], s["a"])
        if kernel is None:
            continue
        x = np.array(s["x"])
        y = np.array(s["y"])
        delta = delta_of(s["x"], s["c"], kernel)
        alpha = delta + np.array(s["e"]) ** 2
        ybar = float(y.mean())
        gp = GaussianProcessRegressor(kernel=kernel + ConstantKernel(S, constant_value_bounds="fixed"),
                                      alpha=alpha, optimizer=None, normalize_y=False)
        gp.fit(x, y - ybar)
        d = s["d"]
        xout = np.array([p[:d] for p in s["p"]])
        mean, std = gp.predict(xout, return_std=True)
        for p, m, e in zip(s["p"], mean, std):
            value = float(m) + ybar
            worst = max(worst, abs(value - p[d]), abs(float(e) - p[d + 1]))
            lines.append("sklearn %d %s %r %r" % (s["index"], " ".join(map(repr, p[:d])), value, float(e)))
    print("largest difference from the numpy solution of the bordered system: %g" % worst)
    if worst > 1e-5:
        raise SystemExit("the Gaussian process does not match the kriging system within 1e-5")
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
