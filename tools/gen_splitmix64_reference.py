#!/usr/bin/env python3
"""Writes tests/data/search/splitmix64.txt: the first ten outputs of the published SplitMix64
generator (state += 0x9E3779B97F4A7C15, then the output mix) for a few seeds, as 64-bit
integers and as doubles in [0, 1) (top 53 bits times 2^-53, printed with repr)."""
import os

MASK = (1 << 64) - 1


def splitmix64(seed, count):
    state = seed & MASK
    for _ in range(count):
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        z = z ^ (z >> 31)
        yield z, (z >> 11) * 2.0 ** -53


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "tests", "data", "search", "splitmix64.txt")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write("# seed index output_uint64 output_double\n")
        for seed in (0, 1, 13171191, 1234567):
            for i, (z, u) in enumerate(splitmix64(seed, 10)):
                f.write(f"{seed} {i} {z} {u!r}\n")


if __name__ == "__main__":
    main()
