"""A reader of fixed and free MPS files (NETLIB and MIPLIB style) that writes the problem in the
solver regression format of tests/data/lp/regressions/README.md, for bench/public_bench.py.

Sections read: NAME, ROWS, COLUMNS (with MARKER INTORG / INTEND integer blocks), RHS, RANGES,
BOUNDS (UP, LO, FX, FR, MI, PL, BV, LI, UI), ENDATA; the first N row is the objective and every
later N row is dropped. A right-hand side on the objective row is taken as the objective's
constant term, as GLPK reads it (this gives NETLIB's published optimum of e226). A RANGES entry on a row turns it into a pair of rows
(an L and a G row, or an E row widened by the sign of the range). Integer columns of an INTORG
block without bounds get [0, 1]. Infinite bounds are written as inf.

Used by bench/public_bench.py; run with /usr/bin/python3.
"""

import math


class MpsProblem:
    def __init__(self):
        self.name = ""
        self.rows = []  # (name, kind) for the constraint rows, in file order
        self.objective_row = None
        self.columns = []  # names in file order
        self.cost = {}
        self.coef = {}  # (row, column) -> value
        self.rhs = {}
        self.ranges = {}
        self.lower = {}
        self.upper = {}
        self.integer = set()
        self.constant = 0.0


def read_mps(path):
    p = MpsProblem()
    section = None
    integer_block = False
    dropped_n = set()
    known_columns = set()
    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("*"):
                continue
            if not line[0].isspace():
                words = line.split()
                section = words[0]
                if section == "NAME":
                    p.name = words[1] if len(words) > 1 else ""
                if section == "ENDATA":
                    break
                continue
            w = line.split()
            if section == "ROWS":
                kind, name = w[0], w[1]
                if kind == "N":
                    if p.objective_row is None:
                        p.objective_row = name
                    else:
                        dropped_n.add(name)
                else:
                    p.rows.append((name, kind))
            elif section == "COLUMNS":
                if len(w) >= 3 and w[1] == "'MARKER'":
                    integer_block = w[2] == "'INTORG'"
                    continue
                column = w[0]
                if column not in known_columns:
                    known_columns.add(column)
                    p.columns.append(column)
                    if integer_block:
                        p.integer.add(column)
                for k in range(1, len(w) - 1, 2):
                    row, value = w[k], float(w[k + 1])
                    if row == p.objective_row:
                        p.cost[column] = value
                    elif row not in dropped_n:
                        p.coef[(row, column)] = value
            elif section in ("RHS", "RANGES"):
                start = 1 if len(w) % 2 == 1 else 0
                for k in range(start, len(w) - 1, 2):
                    row, value = w[k], float(w[k + 1])
                    if section == "RHS":
                        if row == p.objective_row:
                            p.constant = value
                        else:
                            p.rhs[row] = value
                    else:
                        p.ranges[row] = value
            elif section == "BOUNDS":
                kind = w[0]
                column = w[2] if len(w) >= 3 else w[1]
                value = float(w[3]) if len(w) >= 4 else 0.0
                if kind in ("UP", "UI"):
                    p.upper[column] = value
                    if value < 0 and column not in p.lower:
                        p.lower[column] = -math.inf
                elif kind in ("LO", "LI"):
                    p.lower[column] = value
                elif kind == "FX":
                    p.lower[column] = p.upper[column] = value
                elif kind == "FR":
                    p.lower[column], p.upper[column] = -math.inf, math.inf
                elif kind == "MI":
                    p.lower[column] = -math.inf
                elif kind == "PL":
                    p.upper[column] = math.inf
                elif kind == "BV":
                    p.lower[column], p.upper[column] = 0.0, 1.0
                    p.integer.add(column)
                if kind in ("LI", "UI"):
                    p.integer.add(column)
    return p


def constraint_rows(p):
    """(type, rhs, {column: coefficient}) rows, type 0 LE, 1 EQ, 2 GE, with the ranges applied."""
    by_row = {name: {} for name, _ in p.rows}
    for (row, column), value in p.coef.items():
        if row in by_row:
            by_row[row][column] = value
    out = []
    for name, kind in p.rows:
        b = p.rhs.get(name, 0.0)
        a = by_row[name]
        if name not in p.ranges:
            out.append(({"L": 0, "E": 1, "G": 2}[kind], b, a))
            continue
        r = p.ranges[name]
        if kind == "L":
            low, high = b - abs(r), b
        elif kind == "G":
            low, high = b, b + abs(r)
        else:
            low, high = (b, b + r) if r >= 0 else (b + r, b)
        out.append((2, low, a))
        out.append((0, high, a))
    return out


def text(value):
    if value == math.inf:
        return "inf"
    if value == -math.inf:
        return "-inf"
    return repr(float(value))


def write_problem(p, path, minimize=True):
    """Writes the problem in the regression format (no pivot limit, default gap)."""
    rows = constraint_rows(p)
    n = len(p.columns)
    lower, upper = [], []
    for c in p.columns:
        lo = p.lower.get(c, 0.0)
        up = p.upper.get(c, 1.0 if c in p.integer and c not in p.lower and c not in p.upper else math.inf)
        lower.append(lo)
        upper.append(up)
    with open(path, "w") as f:
        f.write("%d %d %d 0 0 -1 -1\n" % (n, len(rows), 1 if minimize else 0))
        f.write(" ".join(text(v) for v in lower) + "\n")
        f.write(" ".join(text(v) for v in upper) + "\n")
        f.write(" ".join(text(p.cost.get(c, 0.0)) for c in p.columns) + "\n")
        f.write(" ".join("1" if c in p.integer else "0" for c in p.columns) + "\n")
        for kind, b, a in rows:
            f.write("%d %s %s\n" % (kind, text(b), " ".join(text(a.get(c, 0.0)) for c in p.columns)))
    return n, len(rows)
