#!/usr/bin/python3
"""Writes the critical values of the replication confidence test.

Run with the Debian Python and scipy (apt-get install python3-scipy):

    /usr/bin/python3 tools/gen_confidence_table.py > tests/data/solution/confidence_table.txt
    /usr/bin/python3 tools/gen_confidence_table.py --cxx   # the rows of the engine's table

Row 0 holds the standard normal quantiles, row k (1..30) the Student t quantiles with k degrees
of freedom; the six columns are the upper quantiles at 1 - alpha/2 for alpha = 0.20, 0.10,
0.05, 0.02, 0.01 and 0.001 (two-sided 80, 90, 95, 98, 99 and 99.9 per cent), each rounded to
three decimals as printed tables give them. Each line of the text form is "<row> <six values>",
numbers as Python's shortest round-trip text. The test suite reads the file; it never runs this
script.
"""
import sys
from decimal import ROUND_HALF_UP, Decimal

from scipy import stats

ALPHAS = [0.20, 0.10, 0.05, 0.02, 0.01, 0.001]


def rounded(x):
    return float(Decimal(repr(x)).quantize(Decimal("0.001"), rounding=ROUND_HALF_UP))


def rows():
    for k in range(31):
        dist = stats.norm() if k == 0 else stats.t(df=k)
        yield k, [rounded(float(dist.ppf(1.0 - a / 2.0))) for a in ALPHAS]


def main():
    if "--cxx" in sys.argv[1:]:
        for k, values in rows():
            print("    {" + ", ".join(repr(v) for v in values) + "},  // " + ("normal" if k == 0 else str(k)))
        return
    for k, values in rows():
        print(k, " ".join(repr(v) for v in values))


if __name__ == "__main__":
    main()
