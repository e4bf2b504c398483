#!/usr/bin/env python3
"""Writes tests/data/mapping/value_order.txt: the value order of the pick-N and selection
repairs, computed apart from the engine.

Transcribed here: the index heap sort in descending order of value (the smallest key kept at
the heap's top, plain less-than comparisons), the walk over runs of equal values (within
1e-5, the element that ends a run never starting the next one, the last run shuffled with the
last element), and each shuffle's engine: SplitMix64 (the published step and output mix)
seeded with seed * 234 in 32-bit signed arithmetic widened with its sign, drawing without
replacement (slot = integer part of (remaining - 1) * u, the drawn slot refilled from the last
open one); position k of the slice receives the old entry at the drawn offset. The seed moves
on by one per shuffle, wrapping in 32 bits.

Each line: name | seed before | values | order (variable indexes) | seed after.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_splitmix64_reference import splitmix64  # noqa: E402

TOL = 1e-5


def to_int32(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x >= 1 << 31 else x


def heap_sort_descending(index, values):
    n = len(index)
    if n < 2:
        return
    at = [None] + index[:]  # 1-based heap
    key = lambda e: values[e]
    l, r = n // 2 + 1, n
    while True:
        if l > 1:
            l -= 1
            e = at[l]
        else:
            e = at[r]
            at[r] = at[1]
            r -= 1
            if r == 1:
                at[1] = e
                break
        i, j = l, 2 * l
        while j <= r:
            if j < r and key(at[j + 1]) < key(at[j]):
                j += 1
            if key(at[j]) < key(e):
                at[i] = at[j]
                i, j = j, 2 * j
            else:
                break
        at[i] = e
    index[:] = at[1:]


def shuffle(order, a, b, seed):
    state = to_int32(seed * 234) & ((1 << 64) - 1)
    draws = splitmix64(state, b - a + 1)
    open_items = list(range(a, b + 1))
    copy = order[a:b + 1]
    for k in range(a, b + 1):
        m = len(open_items) - 1
        slot = int(m * next(draws)[1])
        drawn = open_items[slot]
        open_items[slot] = open_items[m]
        open_items.pop()
        order[k] = copy[drawn - a]
    return to_int32(seed + 1)


def value_order(values, seed):
    n = len(values)
    order = list(range(n))
    if n == 0:
        return order, seed
    heap_sort_descending(order, values)
    start, ref, fresh = 0, values[order[0]], False
    for i in range(1, n):
        x = values[order[i]]
        if fresh:
            fresh, ref, start = False, x, i
            continue
        if not (ref - TOL < x < ref + TOL):
            if start != i - 1:
                seed = shuffle(order, start, i - 1, seed)
            fresh = True
        if i == n - 1 and start != i:
            seed = shuffle(order, start, i, seed)
    return order, seed


CASES = [
    ("edge_first_call", 38904, [0.9, 0.5, 0.5, 0.1]),
    ("edge_second_call", 38905, [0.9, 0.5, 0.5, 0.1]),
    ("all_equal", 38904, [0.5] * 6),
    ("runs_inside", 38904, [1.0, 0.2, 0.7, 0.7, 0.7, 1.0, 0.2, 0.0, 0.7]),
    ("within_tolerance", 38904, [0.3, 0.300009, 0.299995, 0.8, 0.8, 0.1]),
    ("single", 38904, [0.4]),
    ("seed_product_wraps", 2147483647, [0.0, 1.0, 1.0, 1.0, 0.0]),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "tests", "data", "mapping", "value_order.txt")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write("# name | seed before | values | order | seed after\n")
        for name, seed, values in CASES:
            order, after = value_order(values, seed)
            f.write(f"{name} | {seed} | {' '.join(repr(v) for v in values)} | "
                    f"{' '.join(str(k) for k in order)} | {after}\n")


if __name__ == "__main__":
    main()
