#!/usr/bin/python3
"""Generates the MIP reference corpus tests/data/lp/mip_corpus.txt.

Every instance is drawn from its own seeded random.Random (seed = SEED * 100000 + index), so a
run reproduces the corpus exactly. Families (all columns have finite bounds):
  knapsack01        n 10-30 binaries, one capacity row; uncorrelated, weakly and strongly
                    correlated values in turn
  knapsack_bounded  n 10-30 integers in [0, 1-5] (some with lower bound 1), one capacity row
  multiknapsack     n 10-30, 2-5 capacity rows; binaries or integers in [0, 3]
  assignment        k x k assignment (k 3-6) and generalised assignment (agents with
                    capacities, built around a feasible assignment), in turn
  setcover          5-20 elements, 10-30 sets, every element covered by some set
  mixed             facility location (binary opening, continuous flows, fractional costs) and
                    random mixed rows built around a point integral on the integer columns
  infeasible        LP relaxation feasible, no integer point: equations whose coefficients
                    share a factor the right-hand side lacks (n 3-6), odd cycles of binary
                    equations
Each instance is solved by two independent solvers: CBC (the cbc command, CPLEX LP input,
gaps 0) and scipy's milp with HiGHS (mip_rel_gap 0). Both answers are written to the corpus;
the script fails when they disagree or when a returned point is not feasible and integral.
GLPK's glpsol solves each instance too, as a check that is not stored.
The script also writes tests/data/lp/lp_narrowed.txt: the LP relaxations of the first 10
instances of each feasible family and, where the relaxation's point has a fractional integer
column, the two LPs of a branch on the first such column, with glpsol and linprog answers.

Needs: apt-get install -y python3-scipy python3-numpy coinor-cbc glpk-utils
Usage: /usr/bin/python3 tools/gen_mip_corpus.py [output path]
"""

import math
import os
import random
import re
import sys
import tempfile
from fractions import Fraction

import numpy as np
import scipy
from scipy.optimize import Bounds, LinearConstraint, milp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_lp_corpus as lp  # noqa: E402
import lp_corpus_io as io  # noqa: E402

SEED = 20261222
COUNTS = {
    "knapsack01": 40,
    "knapsack_bounded": 30,
    "multiknapsack": 30,
    "assignment": 24,
    "setcover": 30,
    "mixed": 40,
    "infeasible": 24,
}
# The narrowing set: the first NARROW_PER_FAMILY instances of each family with an optimum.
NARROW_PER_FAMILY = 10
OBJ_TOL = 1e-8  # the two references must agree to 1e-8 * (1 + |z|)
ROW_TOL = 1e-6  # stored points must satisfy rows and bounds to this, and be integral to it
CBC_POINT_TOL = 1e-4  # CBC prints 8 significant digits: its points are checked more loosely


def cents(rng, lo, hi):
    """A random multiple of 0.01 in [lo, hi]."""
    return Fraction(rng.randint(int(round(lo * 100)), int(round(hi * 100))), 100)


def binaries(name, family, minimize, cost):
    n = len(cost)
    return io.Instance(name, family, minimize, cost, [0] * n, [1] * n, [True] * n)


def make_knapsack01(rng, name, k):
    n = rng.randint(10, 30)
    w = [rng.randint(5, 60) for _ in range(n)]
    kind = k % 3
    if kind == 0:
        v = [rng.randint(5, 60) for _ in range(n)]
    elif kind == 1:
        v = [max(1, wj + rng.randint(-5, 5)) for wj in w]
    else:
        v = [wj + 10 for wj in w]
    inst = binaries(name, "knapsack01", False, v)
    inst.add_row("LE", w, int(sum(w) * rng.uniform(0.3, 0.6)))
    return inst


def make_knapsack_bounded(rng, name):
    n = rng.randint(10, 30)
    upper = [rng.randint(1, 5) for _ in range(n)]
    lower = [1 if rng.random() < 0.1 else 0 for _ in range(n)]
    w = [rng.randint(3, 40) for _ in range(n)]
    v = [wj + rng.randint(-3, 8) for wj in w]
    inst = io.Instance(name, "knapsack_bounded", False, v, lower, upper, [True] * n)
    least = sum(wj * lo for wj, lo in zip(w, lower))
    most = sum(wj * up for wj, up in zip(w, upper))
    inst.add_row("LE", w, least + int((most - least) * rng.uniform(0.2, 0.5)))
    return inst


def make_multiknapsack(rng, name):
    n = rng.randint(10, 30)
    m = rng.randint(2, 5)
    bounded = rng.random() < 0.5
    up = 3 if bounded else 1
    rows = [[rng.randint(0, 50) if rng.random() < 0.85 else 0 for _ in range(n)] for _ in range(m)]
    for row in rows:
        if not any(row):
            row[rng.randrange(n)] = rng.randint(1, 50)
    v = [max(1, sum(r[j] for r in rows) // m + rng.randint(-10, 10)) for j in range(n)]
    inst = io.Instance(name, "multiknapsack", False, v, [0] * n, [up] * n, [True] * n)
    for row in rows:
        inst.add_row("LE", row, int(sum(row) * up * rng.uniform(0.3, 0.6)))
    return inst


def make_assignment(rng, name, k):
    if k % 2 == 0:
        size = rng.randint(3, 6)
        n = size * size
        cost = [rng.randint(0, 20) for _ in range(n)]
        inst = binaries(name, "assignment", rng.random() < 0.6, cost)
        for r in range(size):
            inst.add_row("EQ", [1 if j // size == r else 0 for j in range(n)], 1)
        for c in range(size):
            inst.add_row("EQ", [1 if j % size == c else 0 for j in range(n)], 1)
        return inst
    # Generalised assignment: every job to one agent, agents with capacities.
    while True:
        agents, jobs = rng.randint(2, 4), rng.randint(4, 8)
        if agents * jobs <= 32:
            break
    n = agents * jobs
    weight = [rng.randint(5, 25) for _ in range(n)]
    cost = [cents(rng, 1, 30) for _ in range(n)]
    inst = binaries(name, "assignment", True, cost)
    chosen = [rng.randrange(agents) for _ in range(jobs)]  # a feasible assignment
    for t in range(jobs):
        inst.add_row("EQ", [1 if j % jobs == t else 0 for j in range(n)], 1)
    for a in range(agents):
        row = [weight[j] if j // jobs == a else 0 for j in range(n)]
        load = sum(weight[a * jobs + t] for t in range(jobs) if chosen[t] == a)
        inst.add_row("LE", row, load + rng.randint(0, 10))
    return inst


def make_setcover(rng, name, k):
    m = rng.randint(5, 20)
    n = rng.randint(10, 30)
    p = rng.uniform(0.15, 0.4)
    cover = [[1 if rng.random() < p else 0 for _ in range(n)] for _ in range(m)]
    for row in cover:
        if not any(row):
            row[rng.randrange(n)] = 1
    cost = [Fraction(rng.randint(1, 20)) for _ in range(n)] if k % 2 == 0 else [cents(rng, 1, 20) for _ in range(n)]
    inst = binaries(name, "setcover", True, cost)
    for row in cover:
        inst.add_row("GE", row, 1)
    return inst


def make_facility(rng, name):
    while True:
        f, c = rng.randint(2, 4), rng.randint(3, 7)
        if f + f * c <= 32:
            break
    demand = [Fraction(rng.randint(10, 100), 10) for _ in range(c)]
    total = sum(demand)
    capacity = [Fraction(math.ceil(total * Fraction(rng.randint(40, 80), 100))) for _ in range(f)]
    while sum(capacity) < total:
        capacity[rng.randrange(f)] += 5
    n = f + f * c  # columns: f openings, then the flows facility-major
    cost = [cents(rng, 10, 50) for _ in range(f)] + [cents(rng, 0.5, 9.99) for _ in range(f * c)]
    upper = [Fraction(1)] * f + [demand[j % c] for j in range(f * c)]
    inst = io.Instance(name, "mixed", True, cost, [0] * n, upper, [True] * f + [False] * (f * c))
    for j in range(c):
        inst.add_row("EQ", [0] * f + [1 if t % c == j else 0 for t in range(f * c)], demand[j])
    for i in range(f):
        row = [-capacity[i] if t == i else 0 for t in range(f)] + [1 if t // c == i else 0 for t in range(f * c)]
        inst.add_row("LE", row, 0)
    return inst


def make_mixed_rows(rng, name):
    n = rng.randint(5, 25)
    m = rng.randint(3, 15)
    integer = [rng.random() < 0.5 for _ in range(n)]
    integer[0] = True
    integer[-1] = False
    lower, upper, x0 = [], [], []
    for j in range(n):
        if integer[j]:
            lo = Fraction(rng.randint(-5, 3))
            up = lo + rng.randint(1, 8)
            x = lo + rng.randint(0, int(up - lo))
        else:
            lo = Fraction(rng.randint(-50, 30), 10)
            up = lo + Fraction(rng.randint(1, 100), 10)
            x = lo + Fraction(rng.randint(0, int((up - lo) * 10)), 10)
        lower.append(lo)
        upper.append(up)
        x0.append(x)
    cost = [Fraction(0) if rng.random() < 0.15 else cents(rng, -9.99, 9.99) for _ in range(n)]
    inst = io.Instance(name, "mixed", rng.random() < 0.5, cost, lower, upper, integer)
    eq = 0
    for _ in range(m):
        while True:
            coef = [Fraction(rng.randint(-9, 9)) if rng.random() < 0.6 else Fraction(0) for _ in range(n)]
            if any(coef):
                break
        kind = rng.choices(io.KINDS, weights=(45, 10, 45))[0]
        if kind == "EQ" and eq >= 2:
            kind = "LE"
        eq += kind == "EQ"
        act = sum((a * x for a, x in zip(coef, x0)), Fraction(0))
        slack = Fraction(rng.randint(0, 50), 10)
        inst.add_row(kind, coef, act + slack if kind == "LE" else act - slack if kind == "GE" else act)
    return inst


def make_mixed(rng, name, k):
    return make_facility(rng, name) if k % 2 == 0 else make_mixed_rows(rng, name)


def make_infeasible(rng, name, k):
    if k % 2 == 0:
        # Coefficients that share a factor q; the right-hand side is no multiple of q but lies
        # inside the range the box allows, so the relaxation is feasible.
        # Kept small: a search has to enumerate the box to prove that no point exists.
        n = rng.randint(3, 6)
        q = rng.randint(2, 5)
        upper = [rng.randint(1, 4) for _ in range(n)]
        coef = [q * rng.randint(1, 6) for _ in range(n)]
        most = sum(a * u for a, u in zip(coef, upper))
        rhs = q * rng.randint(1, max(1, most // q - 1)) + rng.randint(1, q - 1)
        cost = [rng.randint(-10, 10) for _ in range(n)]
        inst = io.Instance(name, "infeasible", rng.random() < 0.5, cost, [0] * n, upper, [True] * n)
        inst.add_row("EQ", coef, rhs)
        # A side row that the fractional point t * upper (which meets the equation) satisfies.
        t = Fraction(rhs, most)
        w = [rng.randint(1, 9) for _ in range(n)]
        inst.add_row("LE", w, math.floor(sum(wj * u * t for wj, u in zip(w, upper))) + 1)
        return inst
    # An odd cycle of binaries, each adjacent pair summing to 1, among other binaries.
    length = rng.choice((3, 5, 7, 9))
    extra = rng.randint(2, 12)
    n = length + extra
    cost = [rng.randint(-10, 10) for _ in range(n)]
    inst = binaries(name, "infeasible", rng.random() < 0.5, cost)
    for t in range(length):
        row = [0] * n
        row[t] = 1
        row[(t + 1) % length] = 1
        inst.add_row("EQ", row, 1)
    # A side row that the point with 1/2 on the cycle and 0 elsewhere satisfies.
    w = [rng.randint(1, 9) for _ in range(n)]
    inst.add_row("LE", w, sum(w[:length]) // 2 + 1)
    rng.shuffle(inst.rows)
    return inst


def generate(family, rng, name, k):
    if family == "knapsack01":
        return make_knapsack01(rng, name, k)
    if family == "knapsack_bounded":
        return make_knapsack_bounded(rng, name)
    if family == "multiknapsack":
        return make_multiknapsack(rng, name)
    if family == "assignment":
        return make_assignment(rng, name, k)
    if family == "setcover":
        return make_setcover(rng, name, k)
    if family == "mixed":
        return make_mixed(rng, name, k)
    return make_infeasible(rng, name, k)


# --- reference solvers -------------------------------------------------------------------------


CBC_FALLBACKS = []  # instances on which CBC without preprocessing crashed


def solve_cbc(inst, workdir):
    lp = os.path.join(workdir, inst.name + ".lp")
    sol = os.path.join(workdir, inst.name + ".sol")
    io.write_cplex_lp(inst, lp)
    # Preprocessing is off: with it, CBC 2.10.8 returns a worse point as optimal on mixed-032.
    # Without it, CBC 2.10.8 crashes on some odd-cycle instances; those are solved again with
    # the default preprocessing, and listed.
    common = ["-ratioGap", "0", "-allowableGap", "0", "-sec", "120", "-printingOptions", "all", "-solve", "-solu", sol]
    rc, out = io.run(["cbc", "-import", lp, "-preprocess", "off"] + common, workdir)
    if rc != 0:
        CBC_FALLBACKS.append(inst.name)
        rc, out = io.run(["cbc", "-import", lp] + common, workdir)
    if rc != 0 or not os.path.exists(sol):
        raise RuntimeError("cbc failed on %s:\n%s" % (inst.name, out))
    lines = open(sol).read().splitlines()
    head = lines[0]
    if head.startswith("Optimal"):
        # The solution file rounds the objective to 8 decimals; the search summary has it in
        # full, in the minimising sense.
        rounded = float(re.search(r"objective value\s+(\S+)", head).group(1))
        full = re.search(r"Cbc0001I Search completed - best objective (\S+),", out)
        objective = rounded
        if full:
            z = float(full.group(1)) * (1 if inst.minimize else -1)
            if abs(z - rounded) <= 1e-8 * (1 + abs(rounded)):
                objective = z
        point = [None] * inst.n
        for line in lines[1:]:
            parts = line.replace("**", " ").split()
            if len(parts) >= 3 and parts[1].startswith("C"):
                point[int(parts[1][1:]) - 1] = float(parts[2])
        if None in point:
            raise RuntimeError("cbc solution of %s lacks columns" % inst.name)
        return ("optimal", objective, point)
    if "nfeasible" in head:
        return ("infeasible", None, None)
    if "nbounded" in head:
        return ("unbounded", None, None)
    raise RuntimeError("cbc gives no status for %s: %s" % (inst.name, head))


def solve_glpsol(inst, workdir):
    """A third opinion, not stored: GLPK's branch and cut (glpsol, default settings)."""
    mps = os.path.join(workdir, inst.name + ".mps")
    sol = os.path.join(workdir, inst.name + ".gsol")
    io.write_free_mps(inst, mps)
    rc, out = io.run(["glpsol", "--freemps", mps, "--min" if inst.minimize else "--max", "--tmlim", "120", "-w", sol],
                     workdir)
    if rc != 0:
        raise RuntimeError("glpsol failed on %s:\n%s" % (inst.name, out))
    head = [p for p in (ln.split() for ln in open(sol)) if p and p[0] == "s"][0]
    if head[:2] != ["s", "mip"] or int(head[2]) != inst.m or int(head[3]) != inst.n:
        raise RuntimeError("glpsol solution of %s has an unexpected head: %s" % (inst.name, head))
    if head[4] == "o":
        return ("optimal", float(head[5]), None)
    if head[4] == "n" or "NO PRIMAL FEASIBLE" in out or "NO INTEGER FEASIBLE" in out:
        return ("infeasible", None, None)
    raise RuntimeError("glpsol gives no status for %s: %s" % (inst.name, head))


def solve_highs(inst):
    c = np.array(inst.float_cost())
    if not inst.minimize:
        c = -c
    rows = inst.float_rows()
    a = np.array([coef for _, _, coef in rows])
    lo = np.array([-np.inf if kind == "LE" else rhs for kind, rhs, _ in rows])
    up = np.array([np.inf if kind == "GE" else rhs for kind, rhs, _ in rows])
    bounds = inst.float_bounds()
    res = milp(c, constraints=[LinearConstraint(a, lo, up)], integrality=np.array([1 if b else 0 for b in inst.integer]),
               bounds=Bounds([b[0] for b in bounds], [b[1] for b in bounds]), options={"mip_rel_gap": 0.0})
    return io.highs_answer(res, inst, "milp")


def check(inst, answers):
    problems = []
    (s1, z1, p1), (s2, z2, p2) = answers["cbc"], answers["highs"]
    if s1 != s2:
        problems.append("status cbc %s, highs %s" % (s1, s2))
    expected = "infeasible" if inst.family == "infeasible" else "optimal"
    if s1 != expected or s2 != expected:
        problems.append("expected %s by construction" % expected)
    s3, z3, _ = answers["glpsol"]
    if s3 != s2 or (s3 == s2 == "optimal" and abs(z3 - z2) > OBJ_TOL * (1 + abs(z2))):
        problems.append("the GLPK check gives %s %r" % (s3, z3))
    if s1 == s2 == "optimal":
        if abs(z1 - z2) > OBJ_TOL * (1 + abs(z1)):
            problems.append("objective cbc %r, highs %r" % (z1, z2))
        for solver in ("cbc", "highs"):
            _, z, p = answers[solver]
            tol = CBC_POINT_TOL if solver == "cbc" else ROW_TOL
            v = io.max_violation(inst, p)
            if v > tol:
                problems.append("%s point violates by %g" % (solver, v))
            f = io.max_fractionality(inst, p)
            if f > tol:
                problems.append("%s point is fractional by %g" % (solver, f))
            if abs(io.objective_of(inst, p) - z) > tol * (1 + abs(z)):
                problems.append("%s objective %r is not that of its point" % (solver, z))
    return problems


def lp_copy(inst, name, family):
    """The instance as an LP (no integer columns) under another name and family."""
    copy = io.Instance(name, family, inst.minimize, inst.cost, inst.lower, inst.upper)
    copy.rows = [(kind, rhs, list(coef)) for kind, rhs, coef in inst.rows]
    return copy


def narrowing_set(instances, workdir):
    """LP relaxations of MIP instances and, for the first fractional integer column j of the
    relaxation's HiGHS point (value v), the two LPs narrowed to x_j <= floor(v) and
    x_j >= ceil(v): the LPs a branch creates. Each is solved like an LP-corpus instance."""
    chosen, taken = [], {}
    for inst in instances:
        if inst.family == "infeasible" or taken.get(inst.family, 0) >= NARROW_PER_FAMILY:
            continue
        taken[inst.family] = taken.get(inst.family, 0) + 1
        relax = lp_copy(inst, inst.name + ".relax", "relaxation")
        chosen.append(relax)
        status, _, point = lp.solve_highs(relax)
        if status != "optimal":
            raise RuntimeError("the relaxation of %s has no optimum" % inst.name)
        for j, (v, b) in enumerate(zip(point, inst.integer)):
            if b and abs(v - round(v)) > 1e-6:
                down = lp_copy(inst, "%s.down-%d" % (inst.name, j + 1), "narrowed")
                down.upper[j] = Fraction(math.floor(v))
                up = lp_copy(inst, "%s.up-%d" % (inst.name, j + 1), "narrowed")
                up.lower[j] = Fraction(math.ceil(v))
                chosen += [down, up]
                break
    failures = 0
    for inst in chosen:
        answers = {"glpsol": lp.solve_glpsol(inst, workdir), "highs": lp.solve_highs(inst)}
        problems = lp.check(inst, answers, by_construction=False)
        if problems:
            failures += 1
            print("DISAGREEMENT %s: %s" % (inst.name, "; ".join(problems)))
        for solver in ("glpsol", "highs"):
            inst.references.append((solver,) + answers[solver])
    return chosen, failures


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "data", "lp", "mip_corpus.txt")
    instances = []
    index = 0
    for family, count in COUNTS.items():
        for k in range(count):
            index += 1
            rng = random.Random(SEED * 100000 + index)
            instances.append(generate(family, rng, "%s-%03d" % (family, k + 1), k))

    failures = 0
    worst = 0.0
    with tempfile.TemporaryDirectory() as workdir:
        for inst in instances:
            answers = {"cbc": solve_cbc(inst, workdir), "highs": solve_highs(inst),
                       "glpsol": solve_glpsol(inst, workdir)}
            problems = check(inst, answers)
            if problems:
                failures += 1
                print("DISAGREEMENT %s: %s" % (inst.name, "; ".join(problems)))
            if answers["cbc"][0] == answers["highs"][0] == "optimal":
                z1, z2 = answers["cbc"][1], answers["highs"][1]
                worst = max(worst, abs(z1 - z2) / (1 + abs(z1)))
            pure = all(inst.integer)
            for solver in ("cbc", "highs"):
                status, objective, point = answers[solver]
                # CBC's points carry 8 significant digits: kept only where they are integers.
                if solver == "cbc" and not pure:
                    point = None
                inst.references.append((solver, status, objective, point))
        narrowed, narrow_failures = narrowing_set(instances, workdir)
        failures += narrow_failures

    cbc = io.tool_version(["cbc", "-quit"], r"Version:\s+(\S+)")
    header = [
        "MIP reference corpus of the engine's solver tests; generated, do not edit.",
        "Generator: tools/gen_mip_corpus.py, seed %d (python %s, scipy %s, numpy %s)." % (
            SEED, sys.version.split()[0], scipy.__version__, np.__version__),
        "References: cbc (CBC %s, -preprocess off -ratioGap 0 -allowableGap 0) and highs (scipy.optimize.milp, mip_rel_gap 0)." % cbc,
        "Format: see tests/data/lp/README.md.",
    ]
    io.write_corpus(out_path, "mip", header, instances)
    narrow_path = os.path.join(os.path.dirname(os.path.abspath(out_path)), "lp_narrowed.txt")
    glpk = io.tool_version(["glpsol", "--version"], r"Solver\s+(\S+)")
    io.write_corpus(narrow_path, "lp_narrowed", [
        "LP relaxations of MIP-corpus instances and the two LPs of one branch on each; generated, do not edit.",
        header[1],
        "References: glpsol (GLPK %s, --exact) and highs (scipy.optimize.linprog, method highs-ds)." % glpk,
        header[3],
    ], narrowed)
    for path, group in ((out_path, instances), (narrow_path, narrowed)):
        io.report_written(path, group)
    print("largest relative objective difference between the references: %.3g" % worst)
    print("CBC crashed without preprocessing and was run with it on: %s" % (" ".join(CBC_FALLBACKS) or "none"))
    if failures:
        print("%d instance(s) with disagreements or faults" % failures)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
