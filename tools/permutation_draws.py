#!/usr/bin/python3
"""Reference draws of the random permutation operator, computed apart from the engine.

SplitMix64 (the published step and output mix) drives a draw without replacement over 1..n
(index = integer part of (count - 1) * u, the drawn slot refilled from the last open one).
Each group's engine is seeded with permRandomSeed * 266732 in 32-bit signed arithmetic,
widened with sign, and permRandomSeed moves on by one per group.

Prints the orders of three successive groups of five positions from the default seed 21212,
and of one group of four from the seed 2147483647 (whose product wraps).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_splitmix64_reference import splitmix64  # noqa: E402


def to_int32(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x >= 1 << 31 else x


def random_order(seed, n):
    draws = splitmix64(seed, n)
    open_items = list(range(1, n + 1))
    order = []
    while open_items:
        k = int((len(open_items) - 1) * next(draws)[1])
        order.append(open_items[k])
        open_items[k] = open_items[-1]
        open_items.pop()
    return order


def orders(perm_seed, sizes):
    result = []
    for n in sizes:
        seed = to_int32(perm_seed * 266732)
        result.append(random_order(seed, n))
        perm_seed = to_int32(perm_seed + 1)
    return result, perm_seed


if __name__ == "__main__":
    print(orders(21212, [5, 5, 5]))
    print(orders(2147483647, [4]))
