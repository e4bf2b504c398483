#!/usr/bin/python3
"""Generates the LP reference corpus tests/data/lp/lp_corpus.txt and the benchmark set
tests/data/lp/lp_bench.txt.

Every instance is drawn from its own seeded random.Random (seed = SEED * 100000 + index), so a
run reproduces the corpus exactly. Families (all columns have finite bounds):
  dense       n 2-40, m 1-30, mixed LE/EQ/GE rows, both senses; feasible by construction
              (the rows are built around a point inside the bounds)
  degenerate  assignment relaxations, transportation relaxations and vertex-degenerate LPs
              (many rows tight at one point), with many zero costs
  box         no rows: bounds only
  infeasible  rows that contradict each other or the bounds by a margin of at least 1
The benchmark set (families size10, size30, size100, size300) has n = m = size and rows built
like the dense family, with densities 1, 0.8, 0.5 and 0.2; its references carry no points.
Each instance is solved by two independent solvers: GLPK's glpsol (free MPS, exact-arithmetic
simplex) and scipy's linprog with HiGHS (dual simplex). Both answers are written to the corpus;
the script fails when they disagree or when a returned point violates its rows or bounds.

Needs: apt-get install -y python3-scipy python3-numpy glpk-utils
Usage: /usr/bin/python3 tools/gen_lp_corpus.py [output path]
"""

import math
import os
import random
import sys
import tempfile
from fractions import Fraction

import numpy as np
import scipy
from scipy.optimize import linprog

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lp_corpus_io as io  # noqa: E402

SEED = 20261221
COUNTS = {"dense": 140, "degenerate": 80, "box": 40, "infeasible": 50}
# The benchmark set: n = m = size, feasible by construction like the dense family.
BENCH_COUNTS = {10: 30, 30: 20, 100: 8, 300: 3}
BENCH_DENSITY = {10: 1.0, 30: 0.8, 100: 0.5, 300: 0.2}
OBJ_TOL = 1e-9  # the two references must agree to 1e-9 * (1 + |z|)
ROW_TOL = 1e-7  # stored points must satisfy rows and bounds to this


def tenth(rng, lo, hi):
    """A random multiple of 0.1 in [lo, hi]."""
    return Fraction(rng.randint(int(lo * 10), int(hi * 10)), 10)


def coefficient(rng, style):
    if style == "int":
        return Fraction(rng.randint(-9, 9))
    return tenth(rng, -9.9, 9.9)


def random_columns(rng, n, style, fixed_share=0.05):
    lower, upper, x0 = [], [], []
    for _ in range(n):
        if style == "int":
            lo = Fraction(rng.randint(-10, 5))
            width = Fraction(rng.randint(1, 15))
        else:
            lo = tenth(rng, -10, 5)
            width = tenth(rng, 0.1, 15)
        if rng.random() < fixed_share:
            width = Fraction(0)
        lower.append(lo)
        upper.append(lo + width)
        # The construction point lies inside the box, on a 0.1 grid.
        steps = int(width * 10)
        x0.append(lo + Fraction(rng.randint(0, steps), 10))
    return lower, upper, x0


def random_cost(rng, n, zero_share):
    return [Fraction(0) if rng.random() < zero_share else tenth(rng, -9.9, 9.9) for _ in range(n)]


def random_row(rng, n, style, density):
    while True:
        coef = [coefficient(rng, style) if rng.random() < density else Fraction(0) for _ in range(n)]
        if any(a != 0 for a in coef):
            return coef


def activity(coef, x):
    return sum((a * v for a, v in zip(coef, x)), Fraction(0))


def box_range(coef, lower, upper):
    """Least and greatest value of the row over the box."""
    lo = sum((min(a * l, a * u) for a, l, u in zip(coef, lower, upper)), Fraction(0))
    hi = sum((max(a * l, a * u) for a, l, u in zip(coef, lower, upper)), Fraction(0))
    return lo, hi


def add_feasible_rows(inst, rng, m, style, density, x0, eq_limit, slack_max):
    eq = 0
    for _ in range(m):
        coef = random_row(rng, inst.n, style, density)
        kind = rng.choices(io.KINDS, weights=(45, 20, 35))[0]
        if kind == "EQ" and eq >= eq_limit:
            kind = rng.choice(("LE", "GE"))
        eq += kind == "EQ"
        act = activity(coef, x0)
        slack = tenth(rng, 0, slack_max) if rng.random() < 0.8 else Fraction(0)
        rhs = act + slack if kind == "LE" else act - slack if kind == "GE" else act
        inst.add_row(kind, coef, rhs)


def make_dense(rng, name):
    n = rng.randint(2, 40)
    m = rng.randint(1, 30)
    style = rng.choice(("int", "tenth"))
    lower, upper, x0 = random_columns(rng, n, style)
    inst = io.Instance(name, "dense", rng.random() < 0.5, random_cost(rng, n, 0.2), lower, upper)
    add_feasible_rows(inst, rng, m, style, rng.uniform(0.3, 1.0), x0, max(1, n // 2), 10)
    return inst


def make_sized(rng, name, size):
    lower, upper, x0 = random_columns(rng, size, "tenth")
    inst = io.Instance(name, "size%d" % size, rng.random() < 0.5, random_cost(rng, size, 0.2), lower, upper)
    add_feasible_rows(inst, rng, size, "tenth", BENCH_DENSITY[size], x0, size // 4, 10)
    return inst


def make_assignment(rng, name):
    k = rng.randint(2, 6)
    n = k * k
    zero_share = rng.uniform(0.3, 0.7)
    cost = [Fraction(0) if rng.random() < zero_share else Fraction(rng.randint(1, 9)) for _ in range(n)]
    inst = io.Instance(name, "degenerate", rng.random() < 0.6, cost, [0] * n, [1] * n)
    for r in range(k):  # each worker once
        inst.add_row("EQ", [1 if j // k == r else 0 for j in range(n)], 1)
    for c in range(k):  # each job once
        inst.add_row("EQ", [1 if j % k == c else 0 for j in range(n)], 1)
    return inst


def make_transportation(rng, name):
    while True:
        s, d = rng.randint(2, 6), rng.randint(2, 7)
        if s * d <= 40:
            break
    supply = [rng.randint(1, 20) for _ in range(s)]
    balanced = rng.random() < 0.5
    # Demands: a random split of a total that the supplies cover.
    total = sum(supply) if balanced else rng.randint(d, max(d, sum(supply)))
    cuts = sorted(rng.sample(range(1, total), d - 1)) if total > d else list(range(1, d))
    demand = [b - a for a, b in zip([0] + cuts, cuts + [total])]
    if min(demand) < 1:
        demand = [1] * d
        demand[0] = total - (d - 1)
    n = s * d
    zero_share = rng.uniform(0.3, 0.7)
    cost = [Fraction(0) if rng.random() < zero_share else Fraction(rng.randint(1, 9)) for _ in range(n)]
    upper = [Fraction(max(min(supply[j // d], demand[j % d]), 1)) for j in range(n)]
    inst = io.Instance(name, "degenerate", rng.random() < 0.6, cost, [0] * n, upper)
    for i in range(s):
        inst.add_row("EQ" if balanced else "LE", [1 if j // d == i else 0 for j in range(n)], supply[i])
    for k in range(d):
        inst.add_row("EQ" if balanced else "GE", [1 if j % d == k else 0 for j in range(n)], demand[k])
    return inst


def make_tight(rng, name):
    """A vertex with more tight rows than columns: primal degenerate."""
    n = rng.randint(3, 20)
    m = rng.randint(n, min(30, 2 * n))
    lower, upper, x0 = random_columns(rng, n, "int", fixed_share=0.0)
    x0 = [Fraction(round(v)) if lower[j] <= round(v) <= upper[j] else v for j, v in enumerate(x0)]
    inst = io.Instance(name, "degenerate", rng.random() < 0.5, random_cost(rng, n, 0.5), lower, upper)
    for _ in range(m):
        coef = random_row(rng, n, "int", rng.uniform(0.3, 0.8))
        kind = rng.choices(io.KINDS, weights=(45, 10, 45))[0]
        inst.add_row(kind, coef, activity(coef, x0))
    return inst


def make_degenerate(rng, name, k):
    return (make_assignment, make_transportation, make_tight)[k % 3](rng, name)


def make_box(rng, name):
    n = rng.randint(1, 40)
    lower, upper, _ = random_columns(rng, n, "tenth", fixed_share=0.1)
    return io.Instance(name, "box", rng.random() < 0.5, random_cost(rng, n, 0.3), lower, upper)


def make_infeasible(rng, name, k):
    n = rng.randint(2, 30)
    m = rng.randint(1, 24)
    style = rng.choice(("int", "tenth"))
    lower, upper, x0 = random_columns(rng, n, style)
    inst = io.Instance(name, "infeasible", rng.random() < 0.5, random_cost(rng, n, 0.2), lower, upper)
    add_feasible_rows(inst, rng, m, style, rng.uniform(0.3, 1.0), x0, max(1, n // 2), 10)
    delta = Fraction(rng.randint(10, 50), 10)
    how = k % 3
    if how == 0:
        # A non-negative combination of LE rows, demanded to exceed the combined bound.
        picked = rng.sample(range(inst.m), rng.randint(1, min(4, inst.m)))
        total, rhs = [Fraction(0)] * n, Fraction(0)
        for i in picked:
            kind, b, coef = inst.rows[i]
            sign = -1 if kind == "GE" else 1
            total = [t + sign * a for t, a in zip(total, coef)]
            rhs += sign * b
        if not any(t != 0 for t in total):
            total[0], rhs = Fraction(1), upper[0]
        inst.add_row("GE", total, rhs + delta)
    elif how == 1:
        # A row that no point of the box reaches.
        coef = random_row(rng, n, style, 0.7)
        lo, hi = box_range(coef, lower, upper)
        kind = rng.choice(io.KINDS)
        if kind == "GE":
            inst.add_row("GE", coef, hi + delta)
        elif kind == "LE":
            inst.add_row("LE", coef, lo - delta)
        else:
            inst.add_row("EQ", coef, hi + delta if rng.random() < 0.5 else lo - delta)
    else:
        # Two equations and their sum with a shifted right-hand side.
        a = random_row(rng, n, style, 0.6)
        b = random_row(rng, n, style, 0.6)
        ra, rb = activity(a, x0), activity(b, x0)
        inst.add_row("EQ", a, ra)
        inst.add_row("EQ", b, rb)
        s = [p + q for p, q in zip(a, b)]
        if not any(v != 0 for v in s):
            s = [p + 2 * q for p, q in zip(a, b)]
            inst.add_row("EQ", s, ra + 2 * rb + delta)
        else:
            inst.add_row("EQ", s, ra + rb + delta)
    rng.shuffle(inst.rows)
    return inst


# --- reference solvers -------------------------------------------------------------------------


def solve_glpsol(inst, workdir):
    mps = os.path.join(workdir, inst.name + ".mps")
    sol = os.path.join(workdir, inst.name + ".sol")
    io.write_free_mps(inst, mps)
    # The exact-arithmetic simplex refuses a problem without rows and takes minutes from
    # n = 100 on; those get the plain double-precision simplex.
    method = "--exact" if 0 < inst.m and inst.n <= 40 else "--nopresol"
    rc, out = io.run(["glpsol", "--freemps", mps, "--min" if inst.minimize else "--max", method, "-w", sol], workdir)
    if rc != 0:
        raise RuntimeError("glpsol failed on %s:\n%s" % (inst.name, out))
    lines = [p for p in (ln.split() for ln in open(sol)) if p and p[0] != "c"]
    head = lines[0]
    if head[:2] != ["s", "bas"] or int(head[2]) != inst.m or int(head[3]) != inst.n:
        raise RuntimeError("glpsol solution of %s has an unexpected head: %s" % (inst.name, head))
    primal, dual, objective = head[4], head[5], float(head[6])
    point = [None] * inst.n
    for parts in lines[1:]:
        if parts[0] == "j":
            point[int(parts[1]) - 1] = float(parts[3])
    if primal == "f" and dual == "f":
        return ("optimal", objective, point)
    if primal in ("n", "i"):
        return ("infeasible", None, None)
    if primal == "f" and dual in ("n", "i"):
        return ("unbounded", None, None)
    raise RuntimeError("glpsol gives no status for %s: %s" % (inst.name, head))


def solve_highs(inst):
    c = np.array(inst.float_cost())
    if not inst.minimize:
        c = -c
    a_ub, b_ub, a_eq, b_eq = [], [], [], []
    for kind, rhs, coef in inst.float_rows():
        if kind == "LE":
            a_ub.append(coef)
            b_ub.append(rhs)
        elif kind == "GE":
            a_ub.append([-a for a in coef])
            b_ub.append(-rhs)
        else:
            a_eq.append(coef)
            b_eq.append(rhs)
    res = linprog(c, A_ub=np.array(a_ub) if a_ub else None, b_ub=np.array(b_ub) if b_ub else None,
                  A_eq=np.array(a_eq) if a_eq else None, b_eq=np.array(b_eq) if b_eq else None,
                  bounds=inst.float_bounds(), method="highs-ds")
    return io.highs_answer(res, inst, "linprog")


def check(inst, answers, by_construction=True):
    """Returns the disagreements and faults of the two answers of one instance; with
    by_construction, also a status that differs from the one the family guarantees."""
    problems = []
    (s1, z1, p1), (s2, z2, p2) = answers["glpsol"], answers["highs"]
    if s1 != s2:
        problems.append("status glpsol %s, highs %s" % (s1, s2))
    expected = "infeasible" if inst.family == "infeasible" else "optimal"
    if by_construction and (s1 != expected or s2 != expected):
        problems.append("expected %s by construction" % expected)
    if s1 == s2 == "optimal":
        if abs(z1 - z2) > OBJ_TOL * (1 + abs(z1)):
            problems.append("objective glpsol %r, highs %r" % (z1, z2))
        for solver, (_, z, p) in answers.items():
            v = io.max_violation(inst, p)
            if v > ROW_TOL:
                problems.append("%s point violates by %g" % (solver, v))
            if abs(io.objective_of(inst, p) - z) > OBJ_TOL * (1 + abs(z)):
                problems.append("%s objective %r is not that of its point" % (solver, z))
    return problems


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "data", "lp", "lp_corpus.txt")
    instances = []
    index = 0
    for family, count in COUNTS.items():
        for k in range(count):
            index += 1
            rng = random.Random(SEED * 100000 + index)
            name = "%s-%03d" % (family, k + 1)
            if family == "dense":
                inst = make_dense(rng, name)
            elif family == "degenerate":
                inst = make_degenerate(rng, name, k)
            elif family == "box":
                inst = make_box(rng, name)
            else:
                inst = make_infeasible(rng, name, k)
            instances.append(inst)

    bench = []
    for size, count in BENCH_COUNTS.items():
        for k in range(count):
            index += 1
            rng = random.Random(SEED * 100000 + 50000 + index)
            bench.append(make_sized(rng, "size%d-%03d" % (size, k + 1), size))

    failures = 0
    worst = 0.0
    with tempfile.TemporaryDirectory() as workdir:
        for inst in instances + bench:
            answers = {"glpsol": solve_glpsol(inst, workdir), "highs": solve_highs(inst)}
            problems = check(inst, answers)
            if problems:
                failures += 1
                print("DISAGREEMENT %s: %s" % (inst.name, "; ".join(problems)))
            if answers["glpsol"][0] == answers["highs"][0] == "optimal":
                z1, z2 = answers["glpsol"][1], answers["highs"][1]
                worst = max(worst, abs(z1 - z2) / (1 + abs(z1)))
            for solver in ("glpsol", "highs"):
                status, objective, point = answers[solver]
                if inst in bench:
                    point = None  # the benchmark checks objectives only; keeps the file small
                inst.references.append((solver, status, objective, point))

    glpk = io.tool_version(["glpsol", "--version"], r"Solver\s+(\S+)")
    header = [
        "LP reference corpus of the engine's solver tests; generated, do not edit.",
        "Generator: tools/gen_lp_corpus.py, seed %d (python %s, scipy %s, numpy %s)." % (
            SEED, sys.version.split()[0], scipy.__version__, np.__version__),
        "References: glpsol (GLPK %s, --exact; --nopresol when there are no rows or n > 40) and highs (scipy.optimize.linprog, method highs-ds)." % glpk,
        "Format: see tests/data/lp/README.md.",
    ]
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    io.write_corpus(out_path, "lp", header, instances)
    bench_path = os.path.join(os.path.dirname(os.path.abspath(out_path)), "lp_bench.txt")
    header[0] = "LP benchmark set of the engine's solver (n = m = 10, 30, 100, 300); generated, do not edit."
    io.write_corpus(bench_path, "lp_bench", header, bench)
    for path, group in ((out_path, instances), (bench_path, bench)):
        io.report_written(path, group)
    print("largest relative objective difference between the references: %.3g" % worst)
    if failures:
        print("%d instance(s) with disagreements or faults" % failures)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
