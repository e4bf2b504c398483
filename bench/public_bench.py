#!/usr/bin/python3
"""Public benchmark: NETLIB LPs and MIPLIB 3 problems beside GLPK.

The instances are the NETLIB and MIPLIB 3 problems of up to about 1,000 columns that Debian
ships in coinor-libcoinutils-dev (/usr/share/coin/Data/Sample); their published optima are the
ones GLPK's documentation lists (glpk-doc: netlib.txt, miplib3.txt). Each problem is read by
tools/mps_problem.py, written in the solver regression format and solved by the engine
(build/<preset>/bench/public_bench_solve) and by GLPK's glpsol (default settings, the MPS file
itself). The table gives both answers, their relative distance from the published optimum and
both wall times, and the ratio of the engine's time to GLPK's.

Needs: apt-get install -y coinor-libcoinutils-dev glpk-utils glpk-doc
Usage: /usr/bin/python3 bench/public_bench.py [path of public_bench_solve] [pass limit]
"""

import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tools"))
import mps_problem  # noqa: E402

DATA = "/usr/share/coin/Data/Sample"
# name, kind, published optimum (minimisation)
INSTANCES = [
    ("afiro", "NETLIB LP", -464.7531429),
    ("brandy", "NETLIB LP", 1518.509896),
    ("e226", "NETLIB LP", -25.86492907),
    ("finnis", "NETLIB LP", 172791.0656),
    ("p0033", "MIPLIB 3 0-1", 3089.0),
    ("lseu", "MIPLIB 3 0-1", 1120.0),
    ("p0201", "MIPLIB 3 0-1", 7615.0),
    ("p0548", "MIPLIB 3 0-1", 8691.0),
    # 703 columns (303 integer), no published optimum at hand: GLPK's best within its time
    # limit stands beside the engine's answer.
    ("retail3", "mixed", None),
]
GLPK_SECONDS = 120  # glpsol's time limit


def run_engine(driver, problem, passes):
    cmd = [driver, problem] + ([str(passes)] if passes else [])
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=3600).stdout
    m = re.search(r"result (\S+) objective (\S+) seconds (\S+) pivots (\S+) passes (\S+) violation (\S+)", out)
    if not m:
        return None
    return {"result": int(m.group(1)), "objective": float(m.group(2)), "seconds": float(m.group(3)),
            "violation": float(m.group(6))}


def run_glpk(mps, workdir):
    sol = os.path.join(workdir, "glpk.sol")
    start = time.monotonic()
    # retail3 is written in free MPS; the others in fixed MPS.
    out = ""
    for form in ("--mps", "--freemps"):
        out = subprocess.run(["glpsol", form, mps, "--min", "--tmlim", str(GLPK_SECONDS), "-w", sol],
                             capture_output=True, text=True, timeout=3600).stdout
        if "MPS file processing error" not in out:
            break
    seconds = time.monotonic() - start
    z = None
    for line in open(sol):
        w = line.split()
        if w and w[0] == "s":
            z = float(w[-1]) if w[1] in ("bas", "mip") and w[-2] in ("f", "o") else None
    return {"objective": z, "seconds": seconds}


def relative(z, ref):
    return abs(z - ref) / max(1.0, abs(ref)) if z is not None and ref is not None else float("nan")


def main():
    driver = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(HERE), "build", "ci", "bench",
                                                               "public_bench_solve")
    passes = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    print("%-8s %-13s %10s %15s | %6s %15s %9s %9s %9s | %15s %9s | %7s" % (
        "name", "kind", "rows x cols", "published", "result", "engine", "rel.err", "violation", "seconds", "glpk",
        "seconds", "ratio"))
    with tempfile.TemporaryDirectory() as workdir:
        for name, kind, optimum in INSTANCES:
            mps = os.path.join(DATA, name + ".mps")
            p = mps_problem.read_mps(mps)
            problem = os.path.join(workdir, name + ".txt")
            n, m = mps_problem.write_problem(p, problem)
            e = run_engine(driver, problem, passes)
            g = run_glpk(mps, workdir)
            ez = e["objective"] + p.constant if e else None
            print("%-8s %-13s %4d x %4d %15.10g | %6s %15.10g %9.2g %9.2g %9.3f | %15.10g %9.3f | %7.1f" % (
                name, kind, m, n, optimum if optimum is not None else float("nan"), e["result"] if e else "-", ez if e else float("nan"),
                relative(ez, optimum), e["violation"] if e else float("nan"), e["seconds"] if e else float("nan"),
                g["objective"] if g["objective"] is not None else float("nan"), g["seconds"],
                (e["seconds"] / max(g["seconds"], 1e-6)) if e else float("nan")))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
