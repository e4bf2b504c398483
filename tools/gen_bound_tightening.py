"""Reference bounds for the bound tightening of the feasibility mapping.

Writes tests/data/mapping/bound_tightening.txt: seeded random models with continuous variables,
discrete variables (a lower bound, a step and an upper bound; the values lower + step * k), or
both, and linear constraints of the three kinds that admit a known grid point. For every
variable the file gives its smallest and largest value over the constraints and its bounds, as
scipy's HiGHS interfaces compute them: linprog for models without discrete variables, milp
(relative gap 0) for the others. A discrete variable enters the reference problem as its whole
number of steps k in [0, N], N the number of whole steps in its range (the top step when the
range over the step lies within 1e-5 of a whole number, else the truncated quotient), and its
bound is lower + step * k.

Every number in a model is a small multiple of 1/4, so its decimal text and its double agree;
results are written with repr(), the shortest text that reads back to the same double.
Models whose minimum or maximum lies near a bound without being on it (between 1e-9 and 1e-4
away) are redrawn, since the engine snaps a bound found within 1e-5 of the current one.

Run with /usr/bin/python3 (scipy 1.10.1, numpy) from the repository root:
    /usr/bin/python3 tools/gen_bound_tightening.py
The output is the same for the same seed and package versions.
"""

import math
import os
import random

import numpy as np
from scipy.optimize import Bounds, LinearConstraint, linprog, milp

SEED = 20261227
MODELS_PER_KIND = 12
KINDS = ("continuous", "discrete", "mixed")
OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "mapping", "bound_tightening.txt")


def top_step(lower, upper, step):
    r = (upper - lower) / step
    c = math.ceil(r)
    return int(c) if c - 1e-5 < r < c + 1e-5 else int(r)


def draw_variable(rng, discrete, index):
    if not discrete:
        lower = rng.randint(-8, 4) + rng.choice((0.0, 0.25, 0.5))
        upper = lower + rng.randint(2, 12) + rng.choice((0.0, 0.5, 0.75))
        return {"name": "x%d" % index, "kind": "c", "lower": lower, "upper": upper, "step": 0.0}
    step = rng.choice((1.0, 1.0, 0.5, 2.0, 0.25, 3.0))
    lower = rng.randint(-6, 4) + rng.choice((0.0, 0.5))
    count = rng.randint(2, 12)
    # Now and then a range that is not a whole number of steps.
    extra = rng.choice((0.0, 0.0, 0.0, step / 2.0 if step >= 1.0 else 0.0))
    upper = lower + step * count + extra
    return {"name": "d%d" % index, "kind": "d", "lower": lower, "upper": upper, "step": step}


def grid_point(rng, v):
    if v["kind"] == "c":
        quarters = int((v["upper"] - v["lower"]) * 4)
        return v["lower"] + rng.randint(0, quarters) / 4.0
    return v["lower"] + v["step"] * rng.randint(0, top_step(v["lower"], v["upper"], v["step"]))


def draw_model(rng, kind, number):
    n = rng.randint(2, 6)
    variables = []
    for i in range(n):
        discrete = kind == "discrete" or (kind == "mixed" and (i % 2 == 1 or rng.random() < 0.3))
        variables.append(draw_variable(rng, discrete, i + 1))
    if kind == "mixed" and all(v["kind"] == "d" for v in variables):
        variables[0] = draw_variable(rng, False, 1)
    point = [grid_point(rng, v) for v in variables]
    rows = []
    for _ in range(rng.randint(1, 5)):
        while True:
            coefficients = [rng.choice((-4, -3, -2, -1, 0, 0, 1, 1, 2, 3, 4, 5)) for _ in range(n)]
            if any(coefficients):
                break
        lhs = sum(c * p for c, p in zip(coefficients, point))
        kind_of_row = rng.choice((0, 0, 0, 2, 2, 2, 1))
        slack = rng.randint(0, 6) + rng.choice((0.0, 0.5))
        rhs = lhs + slack if kind_of_row == 0 else lhs - slack if kind_of_row == 2 else lhs
        terms = [(j, float(c)) for j, c in enumerate(coefficients) if c != 0]
        rows.append({"type": kind_of_row, "rhs": float(rhs), "terms": terms})
    return {"name": "%s-%02d" % (kind, number), "variables": variables, "rows": rows}


def step_space(model):
    """The reference problem in the columns the engine solves in: values, or whole steps."""
    variables = model["variables"]
    n = len(variables)
    lower = np.zeros(n)
    upper = np.zeros(n)
    integrality = np.zeros(n)
    for j, v in enumerate(variables):
        if v["kind"] == "d":
            upper[j] = top_step(v["lower"], v["upper"], v["step"])
            integrality[j] = 1
        else:
            lower[j] = v["lower"]
            upper[j] = v["upper"]
    a = np.zeros((len(model["rows"]), n))
    row_lower = np.full(len(model["rows"]), -np.inf)
    row_upper = np.full(len(model["rows"]), np.inf)
    for i, row in enumerate(model["rows"]):
        shift = 0.0
        for j, c in row["terms"]:
            v = variables[j]
            if v["kind"] == "d":
                a[i, j] = c * v["step"]
                shift += c * v["lower"]
            else:
                a[i, j] = c
        rhs = row["rhs"] - shift
        if row["type"] in (0, 1):
            row_upper[i] = rhs
        if row["type"] in (1, 2):
            row_lower[i] = rhs
    return lower, upper, integrality, a, row_lower, row_upper


def solve(model, column, sense):
    lower, upper, integrality, a, row_lower, row_upper = step_space(model)
    n = len(lower)
    c = np.zeros(n)
    c[column] = sense
    if integrality.any():
        result = milp(c, integrality=integrality, bounds=Bounds(lower, upper),
                      constraints=LinearConstraint(a, row_lower, row_upper),
                      options={"mip_rel_gap": 0.0})
        if result.status != 0:
            return None
        x = result.x[column]
        if integrality[column]:
            x = round(x)
    else:
        a_ub, b_ub, a_eq, b_eq = [], [], [], []
        for i in range(a.shape[0]):
            if row_lower[i] == row_upper[i]:
                a_eq.append(a[i])
                b_eq.append(row_upper[i])
                continue
            if np.isfinite(row_upper[i]):
                a_ub.append(a[i])
                b_ub.append(row_upper[i])
            if np.isfinite(row_lower[i]):
                a_ub.append(-a[i])
                b_ub.append(-row_lower[i])
        result = linprog(c, A_ub=np.array(a_ub) if a_ub else None, b_ub=b_ub or None,
                         A_eq=np.array(a_eq) if a_eq else None, b_eq=b_eq or None,
                         bounds=list(zip(lower, upper)), method="highs")
        if result.status != 0:
            return None
        x = result.x[column]
    v = model["variables"][column]
    if v["kind"] == "d":
        return v["lower"] + v["step"] * x
    return float(x)


def near_but_off(value, bound):
    gap = abs(value - bound)
    return 1e-9 < gap < 1e-4


def reference_bounds(model):
    bounds = []
    for j, v in enumerate(model["variables"]):
        low = solve(model, j, 1.0)
        high = solve(model, j, -1.0)
        if low is None or high is None:
            return None
        if near_but_off(low, v["lower"]) or near_but_off(high, v["upper"]):
            return None
        # Solver noise on a bound that is reached.
        if abs(low - v["lower"]) <= 1e-9:
            low = v["lower"]
        if abs(high - v["upper"]) <= 1e-9:
            high = v["upper"]
        bounds.append((low, high))
    return bounds


def main():
    rng = random.Random(SEED)
    lines = [
        "# Reference bounds of the bound tightening: written by tools/gen_bound_tightening.py",
        "# (seed %d, scipy linprog / milp with HiGHS). One model per block:" % SEED,
        "#   model <name>",
        "#   var <name> <c|d> <lower> <upper> <step>        (step 0 for continuous)",
        "#   row <0 LE|1 EQ|2 GE> <rhs> <count> <variable index> <coefficient> ...",
        "#   bound <variable index> <smallest value> <largest value>",
        "#   end",
    ]
    written = 0
    for kind in KINDS:
        number = 0
        while number < MODELS_PER_KIND:
            model = draw_model(rng, kind, number + 1)
            bounds = reference_bounds(model)
            if bounds is None:
                continue
            number += 1
            written += 1
            lines.append("model %s" % model["name"])
            for v in model["variables"]:
                lines.append("var %s %s %r %r %r" % (v["name"], v["kind"], v["lower"], v["upper"], v["step"]))
            for row in model["rows"]:
                terms = " ".join("%d %r" % (j, c) for j, c in row["terms"])
                lines.append("row %d %r %d %s" % (row["type"], row["rhs"], len(row["terms"]), terms))
            for j, (low, high) in enumerate(bounds):
                lines.append("bound %d %r %r" % (j, low, high))
            lines.append("end")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %d models to %s" % (written, os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
