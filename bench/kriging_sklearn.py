#!/usr/bin/python3
"""Times scikit-learn's GaussianProcessRegressor on the data sets of bench/kriging_bench and
writes bench/kriging_sklearn_times.txt, which the bench prints beside its own times.

Run from the repository root with one BLAS thread:
    OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 bench/kriging_sklearn.py
(python3-sklearn from apt-get). Points are uniform in [0, 1]^d with values sin(3 * sum of
coordinates), as in the bench. The kernel is ConstantKernel * RBF + WhiteKernel, fitted by the
default optimiser (L-BFGS-B on the log marginal likelihood, one start); then
predict(return_std=True) on 1,000 points. Each figure is the least of a few repetitions.
Lines: "fit N d ms" and "predict N d ms"."""
import os
import time

import numpy as np
import sklearn
from sklearn.gaussian_process import GaussianProcessRegressor
from sklearn.gaussian_process.kernels import RBF, ConstantKernel, WhiteKernel

OUT = "bench/kriging_sklearn_times.txt"


def data(n, d, seed):
    rng = np.random.default_rng(seed)
    x = rng.uniform(0.0, 1.0, (n, d))
    return x, np.sin(3.0 * x.sum(axis=1))


def main():
    lines = ["# scikit-learn %s GaussianProcessRegressor, OMP_NUM_THREADS=%s OPENBLAS_NUM_THREADS=%s"
             % (sklearn.__version__, os.environ.get("OMP_NUM_THREADS"), os.environ.get("OPENBLAS_NUM_THREADS"))]
    for n in (100, 400, 1000):
        for d in (2, 5):
            x, y = data(n, d, 1)
            xout, _ = data(1000, d, 2)
            repeats = 3 if n < 1000 else 1
            best_fit = best_predict = float("inf")
            for _ in range(repeats):
                kernel = ConstantKernel(1.0) * RBF(np.ones(1)) + WhiteKernel(1e-5)
                gp = GaussianProcessRegressor(kernel=kernel, random_state=0)
                start = time.perf_counter()
                gp.fit(x, y)
                middle = time.perf_counter()
                gp.predict(xout, return_std=True)
                end = time.perf_counter()
                best_fit = min(best_fit, middle - start)
                best_predict = min(best_predict, end - middle)
            lines.append("fit %d %d %.3f" % (n, d, best_fit * 1e3))
            lines.append("predict %d %d %.3f" % (n, d, best_predict * 1e3))
            print(lines[-2], lines[-1], flush=True)
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
