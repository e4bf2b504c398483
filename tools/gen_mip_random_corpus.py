#!/usr/bin/python3
"""Generates the randomised differential MIP corpus tests/data/lp/mip_random_corpus.txt.

The instances are of the kinds on which randomised differential testing found wrong answers of
the integer search: general integers in small ranges (some with negative bounds), mixed-sign
integer coefficients, equality rows, n and m up to 25, both senses. Every row is built around
a point that is integral on the integer columns, so every instance is feasible, and every column
has finite bounds, so every instance has an optimum. Families:
  pure    all columns integer, integer costs (a whole-number objective)
  mixed   about two thirds of the columns integer, costs and continuous bounds in 0.01 steps
  equal   like mixed, with 2-6 equality rows (at most one per three columns)
Instance k is drawn from random.Random(SEED * 100000 + k).

Each instance is solved by CBC (the cbc command, CPLEX LP input, gaps 0) and by scipy's milp
(HiGHS, mip_rel_gap 0). An instance is kept only where both give an optimum, their objectives
agree to 1e-8 (1 + |z|) and both points are feasible and integral (CBC's to 1e-4, it prints 8
digits); the others are counted and dropped. The script stops at COUNT kept instances.
The problem drawing and the reference solvers are those of tools/gen_mip_corpus.py.

Needs: apt-get install -y python3-scipy python3-numpy coinor-cbc
Usage: /usr/bin/python3 tools/gen_mip_random_corpus.py [output path]
"""

import os
import random
import sys
import tempfile
from fractions import Fraction

import numpy as np
import scipy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_mip_corpus as mip  # noqa: E402
import lp_corpus_io as io  # noqa: E402

SEED = 20261227
COUNT = int(os.environ.get("MIP_RANDOM_COUNT", "2100"))
FAMILIES = ("pure", "mixed", "equal")


def draw(rng, name, family):
    n = rng.randint(2, 25)
    m = rng.randint(1, 25)
    if family == "pure":
        integer = [True] * n
    else:
        integer = [rng.random() < 0.67 for _ in range(n)]
        integer[0] = True
    lower, upper, x0 = [], [], []
    for j in range(n):
        if integer[j]:
            lo = Fraction(rng.randint(-4, 2)) if rng.random() < 0.4 else Fraction(0)
            up = lo + rng.randint(1, 6)
            x = lo + rng.randint(0, int(up - lo))
        else:
            lo = Fraction(rng.randint(-300, 100), 100)
            up = lo + Fraction(rng.randint(1, 800), 100)
            x = lo + Fraction(rng.randint(0, int((up - lo) * 100)), 100)
        lower.append(lo)
        upper.append(up)
        x0.append(x)
    if family == "pure":
        cost = [Fraction(rng.randint(-9, 9)) for _ in range(n)]
    else:
        cost = [Fraction(0) if rng.random() < 0.15 else mip.cents(rng, -9.99, 9.99) for _ in range(n)]
    inst = io.Instance(name, family, rng.random() < 0.5, cost, lower, upper, integer)
    equalities = rng.randint(2, 6) if family == "equal" else (1 if rng.random() < 0.3 else 0)
    equalities = min(equalities, max(1, n // 3), m)
    kinds = ["EQ"] * equalities + [rng.choice(("LE", "GE")) for _ in range(m - equalities)]
    rng.shuffle(kinds)
    density = rng.uniform(0.3, 0.8)
    for kind in kinds:
        while True:
            coef = [Fraction(rng.randint(-9, 9)) if rng.random() < density else Fraction(0) for _ in range(n)]
            if any(coef):
                break
        act = sum((a * x for a, x in zip(coef, x0)), Fraction(0))
        slack = Fraction(rng.randint(0, 300), 100) if family != "pure" else Fraction(rng.randint(0, 4))
        inst.add_row(kind, coef, act + slack if kind == "LE" else act - slack if kind == "GE" else act)
    return inst


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "data", "lp", "mip_random_corpus.txt")
    kept, dropped, index = [], [], 0
    with tempfile.TemporaryDirectory() as workdir:
        while len(kept) < COUNT:
            index += 1
            family = FAMILIES[index % len(FAMILIES)]
            rng = random.Random(SEED * 100000 + index)
            inst = draw(rng, "%s-%04d" % (family, index), family)
            answers = {"cbc": mip.solve_cbc(inst, workdir), "highs": mip.solve_highs(inst)}
            # The GLPK check of gen_mip_corpus.check is not run here: give it the HiGHS answer.
            answers["glpsol"] = answers["highs"]
            problems = mip.check(inst, answers)
            if problems:
                dropped.append((inst.name, "; ".join(problems)))
                continue
            pure = all(inst.integer)
            for solver in ("cbc", "highs"):
                status, objective, point = answers[solver]
                if solver == "cbc" and not pure:
                    point = None
                inst.references.append((solver, status, objective, point))
            kept.append(inst)
    cbc = io.tool_version(["cbc", "-quit"], r"Version:\s+(\S+)")
    header = [
        "Randomised differential MIP corpus of the engine's solver tests; generated, do not edit.",
        "Generator: tools/gen_mip_random_corpus.py, seed %d (python %s, scipy %s, numpy %s)." % (
            SEED, sys.version.split()[0], scipy.__version__, np.__version__),
        "References: cbc (CBC %s, -preprocess off -ratioGap 0 -allowableGap 0) and highs (scipy.optimize.milp, mip_rel_gap 0)." % cbc,
        "Format: see tests/data/lp/README.md.",
    ]
    io.write_corpus(out_path, "mip_random", header, kept)
    io.report_written(out_path, kept)
    print("drawn %d, kept %d, dropped %d (the references disagree or a point is not feasible)" % (
        index, len(kept), len(dropped)))
    for name, why in dropped:
        print("DROPPED %s: %s" % (name, why))
    return 0


if __name__ == "__main__":
    sys.exit(main())
