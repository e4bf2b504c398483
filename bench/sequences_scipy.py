#!/usr/bin/env python3
"""Times scipy's unscrambled 52-bit Sobol sequence for bench/sequences_bench, which runs this
script (with /usr/bin/python3, Debian's python3-scipy) before its own benchmarks and prints
its times beside scipy's. Output lines:
    construct <d> <ns>        one scipy.stats.qmc.Sobol(d, scramble=False, bits=52)
    draw <d> <ns per coordinate>   one random(n) call of about 2^22 coordinates, per coordinate
Each figure is the least of several repetitions; the first construction (which loads scipy's
direction-number file once per process) is not timed."""
import sys
import time
import warnings

import scipy
from scipy.stats import qmc


def least(repeats, work):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter_ns()
        work()
        best = min(best, time.perf_counter_ns() - start)
    return best


def main():
    warnings.simplefilter("ignore")  # sample sizes that are not powers of 2
    print(f"scipy {scipy.__version__}")
    qmc.Sobol(2, scramble=False, bits=52)
    for d, repeats in ((7, 200), (1000, 20), (21201, 5)):
        print(f"construct {d} {least(repeats, lambda: qmc.Sobol(d, scramble=False, bits=52))}")
    for d in (2, 100, 1000):
        n = (1 << 22) // d
        engines = [qmc.Sobol(d, scramble=False, bits=52) for _ in range(5)]
        ns = least(5, lambda: engines.pop().random(n))
        print(f"draw {d} {ns / (n * d):.4f}")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
