#!/usr/bin/env python3
"""Reference draws of the expression function rand() for a solver without a definition.

The generator is the 48-bit linear congruential generator with multiplier 0x5DEECE66D and
addend 0xB, seeded with (1352452 XOR 0x5DEECE66D) mod 2^48; a draw is
(next(26) * 2^27 + next(27)) * 2^-53. The values printed here are pinned in
tests/model/EquationSolverEvaluator_test.cpp.
"""

MASK = (1 << 48) - 1
seed = (1352452 ^ 0x5DEECE66D) & MASK


def next_bits(bits):
    global seed
    seed = (seed * 0x5DEECE66D + 0xB) & MASK
    return seed >> (48 - bits)


for _ in range(3):
    print(repr(((next_bits(26) << 27) + next_bits(27)) * 2.0 ** -53))
