#!/usr/bin/python3
"""Writes the reference quantiles of the engine's twelve probability distributions.

Run once with the Debian Python and scipy (apt-get install python3-scipy):

    /usr/bin/python3 tools/gen_distribution_reference.py > tests/data/numeric/distributions/quantiles.txt

Each line is "<distribution> <p> <parameters...> <quantile>", parameters in the order of the
engine's static PPF (constructor order), numbers as Python's shortest round-trip text. The test
suite reads the file; it never runs this script.

With --timing the script instead prints scipy's time per quantile call for the points of the
benchmark (bench/distributions_bench.cpp), for the comparison in bench/README.md.
"""
import sys
import timeit

import scipy
from scipy import stats

P_VALUES = [0.001, 0.01, 0.025, 0.05, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.95, 0.975, 0.99, 0.999]


# name, engine parameters, scipy frozen distribution
def cases():
    for mean, sigma in [(0.0, 1.0), (3.0, 2.0), (-10.0, 0.25)]:
        yield "normal", (mean, sigma), stats.norm(loc=mean, scale=sigma)
    for sigma, median in [(1.0, 1.0), (0.5, 3.0)]:
        yield "lognormal", (sigma, median), stats.lognorm(s=sigma, scale=median)
    for scale in [1.0, 2.0]:
        yield "exponential", (scale,), stats.expon(scale=scale)
    for k, lam in [(2.0, 3.0), (0.7, 1.5)]:
        yield "weibull", (k, lam), stats.weibull_min(c=k, scale=lam)
    for loc, scale in [(0.0, 1.0), (1.5, 0.5)]:
        yield "cauchy", (loc, scale), stats.cauchy(loc=loc, scale=scale)
    for lo, hi in [(0.0, 1.0), (-2.0, 5.0)]:
        yield "uniform", (lo, hi), stats.uniform(loc=lo, scale=hi - lo)
    # X = loc + a * scale * (1 - U)^(-1/gamma): scipy's Pareto with b = gamma, scale = a * scale.
    for gamma, a, loc, scale in [(2.0, 1.0, 0.0, 1.0), (3.5, 2.0, 10.0, 0.5)]:
        yield "pareto", (gamma, a, loc, scale), stats.pareto(b=gamma, loc=loc, scale=a * scale)
    for shape, scale in [(2.0, 3.0), (0.5, 1.0), (7.5, 0.2), (40.0, 1.0)]:
        yield "gamma", (shape, scale), stats.gamma(a=shape, scale=scale)
    for df in [1.0, 3.0, 10.0, 55.0]:
        yield "chisquare", (df,), stats.chi2(df)
    for lam in [0.5, 4.5, 12.0, 50.0, 100.0]:
        yield "poisson", (lam,), stats.poisson(mu=lam)
    for a, b in [(2.0, 5.0), (0.5, 0.5), (1.0, 3.0), (4.0, 1.0), (30.0, 2.5)]:
        yield "beta", (a, b), stats.beta(a, b)
    for df in [1.0, 2.5, 10.0, 200.0]:
        yield "t", (df,), stats.t(df)


# Points beyond a fixed limit of 100 terms of the incomplete gamma function: large shapes and
# large Poisson means near the middle of the distribution.
LARGE_SHAPE = [
    ("gamma", (500.0, 1.0), stats.gamma(a=500.0, scale=1.0)),
    ("gamma", (10000.0, 0.5), stats.gamma(a=10000.0, scale=0.5)),
    ("gamma", (1.0e6, 1.0), stats.gamma(a=1.0e6, scale=1.0)),
    ("chisquare", (1000.0,), stats.chi2(1000.0)),
    ("chisquare", (20000.0,), stats.chi2(20000.0)),
    ("poisson", (1.0e4,), stats.poisson(mu=1.0e4)),
    ("poisson", (1.0e5,), stats.poisson(mu=1.0e5)),
    ("poisson", (1.0e6,), stats.poisson(mu=1.0e6)),
]
LARGE_SHAPE_P = [0.01, 0.25, 0.5, 0.75, 0.99]


def text(x):
    x = float(x)
    if x != x:
        return "nan"
    if x in (float("inf"), float("-inf")):
        return "inf" if x > 0 else "-inf"
    return repr(x)


def write_fixture():
    print("# Reference quantiles from scipy %s (scipy.stats <dist>.ppf)." % scipy.__version__)
    print("# Written by tools/gen_distribution_reference.py; one line per point:")
    print("# <distribution> <p> <parameters in PPF order...> <scipy quantile>")
    for name, params, dist in cases():
        for p in P_VALUES:
            print(" ".join([name, text(p)] + [text(v) for v in params] + [text(dist.ppf(p))]))
    print("# large shapes and means")
    for name, params, dist in LARGE_SHAPE:
        for p in LARGE_SHAPE_P:
            print(" ".join([name, text(p)] + [text(v) for v in params] + [text(dist.ppf(p))]))


# The benchmark's points: one parameter set per distribution, the same probabilities.
BENCH = [
    ("normal", stats.norm(loc=0.0, scale=1.0)),
    ("lognormal", stats.lognorm(s=1.0, scale=1.0)),
    ("exponential", stats.expon(scale=2.0)),
    ("weibull", stats.weibull_min(c=2.0, scale=3.0)),
    ("pareto", stats.pareto(b=2.0, loc=0.0, scale=1.0)),
    ("gamma", stats.gamma(a=2.0, scale=3.0)),
    ("chisquare", stats.chi2(3.0)),
    ("poisson", stats.poisson(mu=4.5)),
    ("beta", stats.beta(2.0, 5.0)),
    ("t", stats.t(10.0)),
]
BENCH_P = [0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99]


def write_timing():
    import numpy

    print("scipy %s, time per quantile (best of 5 runs)" % scipy.__version__)
    print("%-12s %14s %18s" % ("", "scalar call", "in a 7000 array"))
    vector = numpy.array(BENCH_P * 1000)
    for name, dist in BENCH:
        rounds = 300
        best = min(timeit.repeat(lambda: [dist.ppf(p) for p in BENCH_P], number=rounds, repeat=5))
        scalar = best / (rounds * len(BENCH_P))
        best = min(timeit.repeat(lambda: dist.ppf(vector), number=20, repeat=5))
        element = best / (20 * len(vector))
        print("%-12s %11.0f ns %15.0f ns" % (name, scalar * 1e9, element * 1e9))


if __name__ == "__main__":
    if "--timing" in sys.argv[1:]:
        write_timing()
    else:
        write_fixture()
