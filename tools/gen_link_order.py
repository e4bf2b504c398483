#!/usr/bin/env python3
"""Writes the link order of the two shared libraries' hot functions from callgrind profiles.

The libraries are compiled with every function in a section of its own, and the linker lays
out the sections of the functions named in cmake/hot-functions.order first, in the file's
order; every other function follows in the usual input order. This script makes that file
from one or more profiles of a client (bench/api_overhead), taken with mangled names; the
file in the repository is made from the bounds-only runs of both roads at 5,000 evaluations:

  valgrind --tool=callgrind --demangle=no --callgrind-out-file=cpp.out \\
      build/release/bench/api_overhead --benchmark_filter='BM_CppOptimize/constrained:0/n:5000/' \\
      --benchmark_min_time=0
  (the same with BM_COptimize into c.out)
  tools/gen_link_order.py cpp.out c.out > cmake/hot-functions.order

Only functions of the objects whose path matches --objects (by default the two libraries)
are written. Each profile's costs are divided by the profile's total first, so every profile
weighs the same whatever its length. Two orders:

  calls   (the default) callers before callees: from the heaviest entry into the libraries,
          each function is followed by the functions it calls, the heaviest call first (depth
          first), so a function and the functions it calls most lie next to each other
  weight  hot first: by the share of the instructions each function runs itself

Functions below --min-share of the instructions (averaged over the profiles) are left out, and
so are the split-off cold parts of functions (NAME.cold), which stay with the cold code.
"""
import argparse
import collections
import re
import sys

NAME_RE = re.compile(r"^\((\d+)\)(?: (.*))?$")


class Profile:
    """Self costs and call edges of one callgrind output file, by (object, function)."""

    def __init__(self, path):
        self.self_cost = collections.Counter()  # (ob, fn) -> instructions run in fn itself
        self.calls = collections.Counter()  # ((ob, fn), (cob, cfn)) -> inclusive instructions
        self.total = 0
        names = {"ob": {}, "fn": {}}
        ob = fn = cob = cfn = None
        pending_call = False
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line:
                    continue
                c = line[0]
                if c.isdigit() or c in "+-*":
                    parts = line.split()
                    cost = int(parts[1]) if len(parts) > 1 else 0
                    if pending_call:
                        self.calls[((ob, fn), (cob, cfn))] += cost
                        pending_call = False
                        cob = None  # named anew for each call into another object
                    else:
                        self.self_cost[(ob, fn)] += cost
                        self.total += cost
                    continue
                key, _, value = line.partition("=")
                if key in ("ob", "cob"):
                    name = self._name(names["ob"], value)
                    if key == "ob":
                        ob = name
                    else:
                        cob = name
                elif key in ("fn", "cfn"):
                    name = self._name(names["fn"], value)
                    if key == "fn":
                        fn = name
                        cob = None
                    else:
                        cfn = name
                elif key == "calls":
                    pending_call = True
                    if cob is None:
                        cob = ob  # a callee in the caller's own object

    @staticmethod
    def _name(table, value):
        m = NAME_RE.match(value)
        if not m:
            return value
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1), value)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("profiles", nargs="+", help="callgrind output files (taken with --demangle=no)")
    ap.add_argument("--order", choices=("calls", "weight"), default="calls")
    ap.add_argument("--objects", default=r"/libvantorel(core)?\.so",
                    help="regular expression of the object paths whose functions are ordered")
    ap.add_argument("--min-share", type=float, default=0.0,
                    help="leave out functions below this share of the instructions (0.001 = 0.1 %%)")
    args = ap.parse_args()
    wanted = re.compile(args.objects)

    weight = collections.defaultdict(float)
    edges = collections.defaultdict(float)
    for path in args.profiles:
        p = Profile(path)
        if p.total == 0:
            sys.exit(f"{path}: no costs")
        for key, cost in p.self_cost.items():
            weight[key] += cost / p.total
        for edge, cost in p.calls.items():
            edges[edge] += cost / p.total

    def ours(key):
        ob, fn = key
        return ob is not None and wanted.search(ob) and ".cold" not in fn

    n = len(args.profiles)
    hot = {k for k, w in weight.items() if ours(k) and w / n > args.min_share}

    if args.order == "weight":
        order = sorted(hot, key=lambda k: (-weight[k], k[1]))
    else:
        callees = collections.defaultdict(list)
        entry = collections.Counter()  # cost of calls into a function from outside the libraries
        for (caller, callee), cost in edges.items():
            if callee not in hot or caller == callee:
                continue
            if caller in hot:
                callees[caller].append((cost, callee))
            else:
                entry[callee] += cost
        for k in hot:
            callees[k].sort(key=lambda c: (-c[0], c[1][1]))
        seen = set()
        order = []

        def visit(root):
            stack = [root]
            while stack:
                k = stack.pop()
                if k in seen:
                    continue
                seen.add(k)
                order.append(k)
                # the heaviest callee is visited next: push it last
                stack.extend(c for _, c in reversed(callees[k]) if c not in seen)

        for k in sorted(entry, key=lambda k: (-entry[k], k[1])):
            visit(k)
        for k in sorted(hot - seen, key=lambda k: (-weight[k], k[1])):
            visit(k)

    print("# The link order of the shared libraries' hot functions (cmake/CodeLayout.cmake), written")
    print(f"# by tools/gen_link_order.py --order {args.order} from {n} callgrind profile(s); see bench/README.md.")
    written = set()
    for _, fn in order:
        if fn not in written:
            written.add(fn)
            print(fn)


if __name__ == "__main__":
    main()
