"""Shared pieces of the LP and MIP corpus generators.

An instance is held with exact decimal numbers (fractions.Fraction whose denominator is a power
of ten), so that the corpus file, the model files handed to the reference solvers and the
values handed to scipy all describe the same doubles: each is the correctly rounded double of
the same decimal text. Reference results are doubles and are written with repr(), the shortest
text that reads back to the same double.

A bound may be infinite (None): the corpus writes it as -1e30 / 1e30, the value the solver
treats as infinite, and the model files give the reference solvers a free or half-free column.

Used by tools/gen_lp_corpus.py and tools/gen_mip_corpus.py; run with /usr/bin/python3.
"""

import math
import os
import re
import subprocess
from fractions import Fraction

KINDS = ("LE", "EQ", "GE")


def dec(value):
    """Exact decimal text of a Fraction whose denominator divides 10**9 (or of an int)."""
    fr = Fraction(value)
    for digits in range(0, 10):
        scaled = fr * 10**digits
        if scaled.denominator == 1:
            break
    else:
        raise ValueError("not a short decimal: %r" % (fr,))
    n = scaled.numerator
    sign = "-" if n < 0 else ""
    n = abs(n)
    if digits == 0:
        return sign + str(n)
    text = str(n).rjust(digits + 1, "0")
    return sign + text[:-digits] + "." + text[-digits:]


def num(value):
    """The double that the decimal text of value reads as."""
    return float(dec(value))


class Instance:
    """One problem in the solver's own terms: columns with bounds and integrality, rows of
    kind LE/EQ/GE with right-hand sides, a linear objective and its sense."""

    def __init__(self, name, family, minimize, cost, lower, upper, integer=None):
        self.name = name
        self.family = family
        self.minimize = minimize
        self.cost = [Fraction(c) for c in cost]
        self.lower = [None if v is None else Fraction(v) for v in lower]
        self.upper = [None if v is None else Fraction(v) for v in upper]
        n = len(self.cost)
        assert len(self.lower) == n and len(self.upper) == n
        for lo, up in zip(self.lower, self.upper):
            assert lo is None or up is None or lo <= up, (name, lo, up)
        self.integer = list(integer) if integer is not None else [False] * n
        assert len(self.integer) == n
        self.rows = []  # (kind, rhs, [coefficients])
        self.references = []  # (solver, status, objective or None, point or None)

    @property
    def n(self):
        return len(self.cost)

    @property
    def m(self):
        return len(self.rows)

    def add_row(self, kind, coefficients, rhs):
        assert kind in KINDS
        coefficients = [Fraction(a) for a in coefficients]
        assert len(coefficients) == self.n
        assert any(a != 0 for a in coefficients), "empty row in " + self.name
        self.rows.append((kind, Fraction(rhs), coefficients))

    # --- derived doubles -------------------------------------------------------------------
    def float_cost(self):
        return [num(c) for c in self.cost]

    def float_bounds(self):
        """(lower, upper) doubles per column; an infinite bound is -inf / inf."""
        return [(-math.inf if lo is None else num(lo), math.inf if up is None else num(up))
                for lo, up in zip(self.lower, self.upper)]

    def float_rows(self):
        return [(kind, num(rhs), [num(a) for a in coef]) for kind, rhs, coef in self.rows]


# --- the corpus text ---------------------------------------------------------------------------


def ref_text(value):
    """Shortest round-trip text of a double, as the corpus stores reference results."""
    if value == 0.0:
        value = 0.0  # a reported -0.0 is written as 0
    text = repr(float(value))
    assert math.isfinite(value) and float(text) == value
    return text


def bound_text(value, infinite_sign):
    """A bound in the corpus: its decimal, or 1e30 with the given sign when it is infinite."""
    return infinite_sign + "1e30" if value is None else dec(value)


def row_text(kind, rhs, coef):
    nonzero = [(j + 1, a) for j, a in enumerate(coef) if a != 0]
    if 2 * len(nonzero) < len(coef):
        body = "sparse %d %s" % (len(nonzero), " ".join("%d:%s" % (j, dec(a)) for j, a in nonzero))
    else:
        body = "dense " + " ".join(dec(a) for a in coef)
    return "row %s %s %s" % (kind, dec(rhs), body)


def write_corpus(path, corpus_name, header_lines, instances):
    out = []
    for line in header_lines:
        out.append("# " + line if line else "#")
    out.append("corpus %s %d" % (corpus_name, len(instances)))
    for inst in instances:
        out.append("instance %s" % inst.name)
        out.append("family %s" % inst.family)
        out.append("sense %s" % ("min" if inst.minimize else "max"))
        out.append("size %d %d" % (inst.n, inst.m))
        out.append("objective " + " ".join(dec(c) for c in inst.cost))
        out.append("lower " + " ".join(bound_text(v, "-") for v in inst.lower))
        out.append("upper " + " ".join(bound_text(v, "") for v in inst.upper))
        out.append("integer " + " ".join("1" if b else "0" for b in inst.integer))
        for kind, rhs, coef in inst.rows:
            out.append(row_text(kind, rhs, coef))
        for solver, status, objective, point in inst.references:
            if status == "optimal":
                out.append("reference %s optimal %s" % (solver, ref_text(objective)))
                if point is not None:
                    out.append("point %s %s" % (solver, " ".join(ref_text(x) for x in point)))
            else:
                out.append("reference %s %s" % (solver, status))
        out.append("end")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


# --- model files for the reference solvers ---------------------------------------------------


def write_free_mps(inst, path):
    """Free MPS; every column appears in COLUMNS (with its cost, even a zero one) so that the
    reader creates it, and every column gets explicit bounds."""
    lines = ["NAME " + inst.name, "ROWS", " N OBJ"]
    for i, (kind, _, _) in enumerate(inst.rows):
        lines.append(" %s R%d" % ({"LE": "L", "EQ": "E", "GE": "G"}[kind], i + 1))
    lines.append("COLUMNS")
    in_integer = False
    for j in range(inst.n):
        if inst.integer[j] != in_integer:
            lines.append(" MARKER 'MARKER' '%s'" % ("INTORG" if inst.integer[j] else "INTEND"))
            in_integer = inst.integer[j]
        lines.append(" C%d OBJ %s" % (j + 1, dec(inst.cost[j])))
        for i, (_, _, coef) in enumerate(inst.rows):
            if coef[j] != 0:
                lines.append(" C%d R%d %s" % (j + 1, i + 1, dec(coef[j])))
    if in_integer:
        lines.append(" MARKER 'MARKER' 'INTEND'")
    lines.append("RHS")
    for i, (_, rhs, _) in enumerate(inst.rows):
        if rhs != 0:
            lines.append(" RHS R%d %s" % (i + 1, dec(rhs)))
    lines.append("BOUNDS")
    for j in range(inst.n):
        lo, up = inst.lower[j], inst.upper[j]
        if lo is None and up is None:
            lines.append(" FR BND C%d" % (j + 1))
        elif lo is not None and lo == up:
            lines.append(" FX BND C%d %s" % (j + 1, dec(lo)))
        else:
            lines.append(" MI BND C%d" % (j + 1) if lo is None else " LO BND C%d %s" % (j + 1, dec(lo)))
            lines.append(" PL BND C%d" % (j + 1) if up is None else " UP BND C%d %s" % (j + 1, dec(up)))
    lines.append("ENDATA")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def _lp_terms(coef, always=False):
    parts = []
    for j, a in enumerate(coef):
        if a == 0 and not always:
            continue
        sign = "-" if a < 0 else "+"
        parts.append("%s %s C%d" % (sign, dec(abs(a)), j + 1))
    # Long expressions are broken over lines; the format allows it.
    chunks = [" ".join(parts[k:k + 8]) for k in range(0, len(parts), 8)]
    return "\n   ".join(chunks)


def write_cplex_lp(inst, path):
    """CPLEX LP text; the objective names every column so that the reader creates all."""
    lines = ["\\ " + inst.name, "Minimize" if inst.minimize else "Maximize", " obj: " + _lp_terms(inst.cost, True)]
    lines.append("Subject To")
    for i, (kind, rhs, coef) in enumerate(inst.rows):
        op = {"LE": "<=", "EQ": "=", "GE": ">="}[kind]
        lines.append(" R%d: %s %s %s" % (i + 1, _lp_terms(coef), op, dec(rhs)))
    lines.append("Bounds")
    for j in range(inst.n):
        lo, up = inst.lower[j], inst.upper[j]
        if lo is None and up is None:
            lines.append(" C%d free" % (j + 1))
        elif lo is not None and lo == up:
            lines.append(" C%d = %s" % (j + 1, dec(lo)))
        else:
            lines.append(" %s <= C%d <= %s" % ("-inf" if lo is None else dec(lo), j + 1, "+inf" if up is None else dec(up)))
    ints = ["C%d" % (j + 1) for j in range(inst.n) if inst.integer[j]]
    if ints:
        lines.append("General")
        for k in range(0, len(ints), 10):
            lines.append(" " + " ".join(ints[k:k + 10]))
    lines.append("End")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# --- checks ------------------------------------------------------------------------------------


def max_violation(inst, point):
    """Largest violation of a row or bound by point, in double arithmetic."""
    worst = 0.0
    for (lo, up), x in zip(inst.float_bounds(), point):
        worst = max(worst, lo - x, x - up)
    for kind, rhs, coef in inst.float_rows():
        act = math.fsum(a * x for a, x in zip(coef, point))
        if kind == "LE":
            worst = max(worst, act - rhs)
        elif kind == "GE":
            worst = max(worst, rhs - act)
        else:
            worst = max(worst, abs(act - rhs))
    return worst


def max_fractionality(inst, point):
    return max([abs(x - round(x)) for x, b in zip(point, inst.integer) if b], default=0.0)


def objective_of(inst, point):
    return math.fsum(c * x for c, x in zip(inst.float_cost(), point))


def run(cmd, cwd):
    res = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    return res.returncode, res.stdout


def tool_version(cmd, pattern):
    _, out = run(cmd, os.getcwd())
    m = re.search(pattern, out)
    return m.group(1) if m else "unknown"


def highs_answer(res, inst, routine):
    """The (status, objective, point) answer of a scipy HiGHS result (linprog or milp, named by
    routine) for an instance that was handed over as a minimisation."""
    if res.status == 0:
        objective = float(res.fun) if inst.minimize else -float(res.fun)
        return ("optimal", objective, [float(v) for v in res.x])
    if res.status == 2:
        return ("infeasible", None, None)
    if res.status == 3:
        return ("unbounded", None, None)
    raise RuntimeError("%s gives status %d for %s: %s" % (routine, res.status, inst.name, res.message))


def report_written(path, instances):
    """Prints how many instances of each family were written to path."""
    by_family = {}
    for inst in instances:
        by_family[inst.family] = by_family.get(inst.family, 0) + 1
    print("wrote %d instances to %s: %s" % (len(instances), path, by_family))
