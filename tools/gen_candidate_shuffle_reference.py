#!/usr/bin/env python3
"""Reference values of the candidate shuffle's random engine and of its uniformity test.

1. Draws of the 48-bit linear congruential engine (state' = state * 0x5DEECE66D + 0xB mod 2^48,
   seeded with (seed XOR 0x5DEECE66D) mod 2^48): next(31), nextDouble() =
   (next(26) * 2^27 + next(27)) * 2^-53 and nextInt(bound) (top bits for a power of two, else
   next(31) mod bound with rejection of the last incomplete run). Pinned in
   tests/search/Lcg48Engine_test.cpp.
2. The chi-square critical value at p = 0.001 for 119 degrees of freedom (the 120 orders of
   five points), from scipy.stats.chi2.isf, and the orders the shuffle gives for fixed seeds
   (weighted by scores, and uniform for equal scores). Pinned in
   tests/metamodel/KrigTestPointSet_test.cpp.
"""

MASK = (1 << 48) - 1
MULT = 0x5DEECE66D


class Engine:
    def __init__(self, seed):
        self.state = (seed ^ MULT) & MASK

    def next(self, bits):
        self.state = (self.state * MULT + 0xB) & MASK
        value = self.state >> (48 - bits)
        return value - (1 << 32) if bits == 32 and value >= 1 << 31 else value

    def next_double(self):
        return ((self.next(26) << 27) + self.next(27)) * 2.0 ** -53

    def next_int(self, bound):
        r = self.next(31)
        if bound & (bound - 1) == 0:
            return (bound * r) >> 31
        while True:
            v = r % bound
            if r - v + bound - 1 < 1 << 31:
                return v
            r = self.next(31)


for seed in (0, 12345, 0xFFFFFFFFFFFFFFFF):
    e = Engine(seed)
    print("seed", seed, "next31", e.next(31), "next32", e.next(32), "double", repr(e.next_double()),
          "int5", [e.next_int(5) for _ in range(6)], "int16", [e.next_int(16) for _ in range(4)],
          "int1000000007", e.next_int(1000000007))

try:
    from scipy.stats import chi2
    print("chi2 isf 0.001 df 119", repr(chi2.isf(0.001, 119)))
except ImportError:
    print("scipy missing: apt-get install python3-scipy")


def weighted_shuffle(scores, seed):
    """The shuffle's weighted order of points 0..N-1 (scores not all equal, none NaN)."""
    n = len(scores)
    lo, hi = min(scores), max(scores)
    order = list(range(n))
    w = [(s - lo) / (hi - lo) + 1.0 / n for s in scores]
    total = 0.0
    for x in w:
        total += x
    e = Engine(seed)
    k = 0
    while k < n and total > 0:
        target = e.next_double() * total
        running = 0.0
        for j in range(k, n):
            running += w[j]
            if running > target:
                order[k], order[j] = order[j], order[k]
                w[k], w[j] = w[j], w[k]
                break
        total -= w[k]
        k += 1
    return order


def uniform_shuffle(n, seed):
    order = list(range(n))
    e = Engine(seed)
    for i in range(n):
        j = i + e.next_int(n - i)
        order[i], order[j] = order[j], order[i]
    return order


print("weighted [0, 1, 2, 3, 4, 5, 6, 7] seed 7", weighted_shuffle([0, 1, 2, 3, 4, 5, 6, 7], 7))
print("weighted [3, -1, 0.5, 10, 2] seed 99", weighted_shuffle([3, -1, 0.5, 10, 2], 99))
print("uniform 8 seed 7", uniform_shuffle(8, 7))
