#!/usr/bin/python3
"""Generates the randomised differential LP corpus tests/data/lp/lp_random.txt.

Small LPs (n 1-25 columns, m 0-25 rows, both senses) with free and half-free columns and
equality-heavy rows, drawn from a seeded random.Random per candidate (seed = SEED * 100000 +
index). Each candidate is solved by GLPK's glpsol (free MPS, exact-arithmetic simplex; the
double-precision simplex without presolve when there are no rows) and by scipy's linprog with
HiGHS (dual simplex). A candidate is kept only where both give the same status class, their
objectives agree to 1e-9 (1 + |z|) and both points satisfy every row and bound to 1e-7; the
others are counted and dropped. Both references are written; the point of highs only. Statuses are not fixed by construction: rows are built around
a point (so most candidates are feasible), some right-hand sides are then moved (infeasible or
not), and 60 % of the candidates get a cost that keeps the LP bounded (a dual feasible
combination of the rows); with the others free columns often leave the objective unbounded.

Families (one in turn per candidate):
  mixed     every column finite, lower-only, upper-only or free (weights 4:2:2:2)
  halffree  every column lower-only or upper-only
  free      every column free
  equality  mixed columns, 60-100 % of the rows equations
  finite    every column with two finite bounds (some fixed)

Needs: apt-get install -y python3-scipy python3-numpy glpk-utils
Usage: /usr/bin/python3 tools/gen_random_lp_corpus.py [output path]
"""

import os
import random
import sys
import tempfile
from fractions import Fraction

import numpy as np
import scipy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_lp_corpus as lpgen  # noqa: E402
import lp_corpus_io as io  # noqa: E402

SEED = 20261226
CANDIDATES = 5600
FAMILIES = ("mixed", "halffree", "free", "equality", "finite")
OBJ_TOL = 1e-9  # the two references must agree to 1e-9 * (1 + |z|)
ROW_TOL = 1e-7  # their points must satisfy rows and bounds to this


def random_columns(rng, n, family):
    """Bounds (None = infinite) and a construction point inside them, on a 0.1 grid."""
    lower, upper, x0 = [], [], []
    for _ in range(n):
        if family == "finite":
            kind = "finite"
        elif family == "free":
            kind = "free"
        elif family == "halffree":
            kind = rng.choice(("lower", "upper"))
        else:
            kind = rng.choices(("finite", "lower", "upper", "free"), weights=(4, 2, 2, 2))[0]
        lo = lpgen.tenth(rng, -10, 5)
        width = lpgen.tenth(rng, 0.1, 15) if rng.random() > 0.05 or kind != "finite" else Fraction(0)
        point = lo + Fraction(rng.randint(0, int(width * 10)), 10)
        if kind == "finite":
            lower.append(lo)
            upper.append(lo + width)
        elif kind == "lower":
            lower.append(lo)
            upper.append(None)
        elif kind == "upper":
            lower.append(None)
            upper.append(lo + width)
        else:
            lower.append(None)
            upper.append(None)
        x0.append(point)
    return lower, upper, x0


def bounded_cost(rng, inst):
    """A cost that keeps the LP bounded: a dual feasible combination of the rows plus reduced
    costs whose signs fit the finite bounds (c = sum y_i a_i + d with y_i >= 0 for GE rows,
    <= 0 for LE rows, any sign for EQ rows; d_j >= 0 where only the lower bound is finite,
    <= 0 where only the upper one is, 0 for a free column), negated for a maximisation."""
    cost = [Fraction(0)] * inst.n
    for kind, _, coef in inst.rows:
        if rng.random() < 0.5:
            continue
        y = Fraction(rng.randint(0, 3))
        if kind == "LE":
            y = -y
        elif kind == "EQ" and rng.random() < 0.5:
            y = -y
        cost = [c + y * a for c, a in zip(cost, coef)]
    for j in range(inst.n):
        lo, up = inst.lower[j], inst.upper[j]
        d = lpgen.tenth(rng, 0, 5) if rng.random() < 0.6 else Fraction(0)
        if lo is None and up is None:
            d = Fraction(0)
        elif lo is None:
            d = -d
        elif up is not None and rng.random() < 0.5:
            d = -d
        cost[j] += d
    return cost if inst.minimize else [-c for c in cost]


def make_candidate(rng, name, family):
    n = rng.randint(1, 25)
    m = rng.randint(0, 25) if rng.random() < 0.95 else 0
    style = rng.choice(("int", "tenth"))
    lower, upper, x0 = random_columns(rng, n, family)
    inst = io.Instance(name, family, rng.random() < 0.5, lpgen.random_cost(rng, n, 0.2), lower, upper)
    eq_share = rng.uniform(0.6, 1.0) if family == "equality" else rng.uniform(0.0, 0.5)
    density = rng.uniform(0.2, 1.0)
    for _ in range(m):
        coef = lpgen.random_row(rng, n, style, density)
        kind = "EQ" if rng.random() < eq_share else rng.choice(("LE", "GE"))
        act = lpgen.activity(coef, x0)
        slack = lpgen.tenth(rng, 0, 10) if kind != "EQ" and rng.random() < 0.8 else Fraction(0)
        rhs = act + slack if kind == "LE" else act - slack if kind == "GE" else act
        inst.add_row(kind, coef, rhs)
    if rng.random() < 0.6:
        inst.cost = bounded_cost(rng, inst)
    if m and rng.random() < 0.15:
        # Move one right-hand side: the candidate may become infeasible.
        k = rng.randrange(m)
        kind, rhs, coef = inst.rows[k]
        inst.rows[k] = (kind, rhs + lpgen.tenth(rng, -5, 5), coef)
    return inst


def solve_glpsol(inst, workdir):
    try:
        return lpgen.solve_glpsol(inst, workdir)
    except RuntimeError as e:
        return ("unknown: %s" % str(e).splitlines()[0], None, None)


def disagreement(inst, answers):
    (s1, z1, p1), (s2, z2, p2) = answers["glpsol"], answers["highs"]
    if s1 != s2:
        return "status glpsol %s, highs %s" % (s1, s2)
    if s1 == "optimal":
        if abs(z1 - z2) > OBJ_TOL * (1 + abs(z1)):
            return "objective glpsol %r, highs %r" % (z1, z2)
        for solver, (_, z, p) in answers.items():
            v = io.max_violation(inst, p)
            if v > ROW_TOL:
                return "%s point violates by %g" % (solver, v)
            if abs(io.objective_of(inst, p) - z) > OBJ_TOL * (1 + abs(z)):
                return "%s objective %r is not that of its point" % (solver, z)
    return None


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "data", "lp", "lp_random.txt")
    kept, dropped = [], {}
    with tempfile.TemporaryDirectory() as workdir:
        for index in range(1, CANDIDATES + 1):
            rng = random.Random(SEED * 100000 + index)
            family = FAMILIES[(index - 1) % len(FAMILIES)]
            inst = make_candidate(rng, "%s-%04d" % (family, index), family)
            answers = {"glpsol": solve_glpsol(inst, workdir), "highs": lpgen.solve_highs(inst)}
            why = disagreement(inst, answers)
            if why:
                dropped[family] = dropped.get(family, 0) + 1
                print("dropped %s: %s" % (inst.name, why))
                continue
            for solver in ("glpsol", "highs"):
                status, objective, point = answers[solver]
                # One point per instance keeps the file small: the tests bound the effect of the
                # solver's cost perturbation with the distance from it.
                inst.references.append((solver, status, objective, point if solver == "highs" else None))
            kept.append(inst)

    statuses = {}
    for inst in kept:
        statuses[inst.references[0][1]] = statuses.get(inst.references[0][1], 0) + 1
    glpk = io.tool_version(["glpsol", "--version"], r"Solver\s+(\S+)")
    header = [
        "Randomised differential LP corpus of the engine's solver tests; generated, do not edit.",
        "Generator: tools/gen_random_lp_corpus.py, seed %d, %d candidates (python %s, scipy %s, numpy %s)." % (
            SEED, CANDIDATES, sys.version.split()[0], scipy.__version__, np.__version__),
        "References: glpsol (GLPK %s, --exact; --nopresol when there are no rows) and highs (scipy.optimize.linprog, method highs-ds); kept where they agree." % glpk,
        "Bounds of 1e30 / -1e30 are infinite. Format: see tests/data/lp/README.md.",
    ]
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    io.write_corpus(out_path, "lp_random", header, kept)
    io.report_written(out_path, kept)
    print("statuses: %s" % statuses)
    print("dropped (references disagree): %s" % dropped)
    return 0


if __name__ == "__main__":
    sys.exit(main())
