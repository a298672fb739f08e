#!/usr/bin/env python3
"""Timing helper of the benchmark scripts (standard library only).

    measure.py run --log LOG --label L [--stdout F] [--stderr F] -- CMD ARG...
        Runs CMD once (no shell; use "bash -c" for a pipeline) and appends to
        LOG its wall time, its CPU time (user + system, its reaped children
        included) and its exit status. (Peak memory is measured with
        /usr/bin/time -v: the rusage of a child spawned from Python counts
        Python's own pages.)
    measure.py gbench --log LOG --prefix P JSON
        Appends the iterations of a Google Benchmark JSON report, labelled
        P + the benchmark's name.
    measure.py table --log LOG [--bytes N] [--ratio A/B[<=X|>=X] ...]
        Prints, per label, the median wall and CPU times (and MB/s when the
        work is N bytes), then the ratio of the medians of each A/B pair of
        labels, and whether it meets the goal when one is given.

The scripts interleave the commands they compare round by round, so that a
change in the machine's load hits all of them alike; medians do the rest."""

import argparse
import json
import os
import statistics
import sys
import time


def run(args):
    argv = args.command[1:] if args.command[:1] == ["--"] else args.command
    actions = []
    for fd, path in ((1, args.stdout), (2, args.stderr)):
        actions.append((os.POSIX_SPAWN_OPEN, fd, path or os.devnull, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
    start = time.perf_counter_ns()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter_ns() - start) / 1e9
    code = os.waitstatus_to_exitcode(status)
    with open(args.log, "a", encoding="utf-8") as f:
        f.write("%s\t%.6f\t%.6f\t%d\n" % (args.label, wall, usage.ru_utime + usage.ru_stime, code))
    return 0


def gbench(args):
    with open(args.json, encoding="utf-8") as f:
        report = json.load(f)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    with open(args.log, "a", encoding="utf-8") as f:
        for b in report["benchmarks"]:
            if b.get("run_type", "iteration") != "iteration" or "error_occurred" in b:
                continue
            name = b["name"].split("/")[0].removeprefix("BM_")
            unit = scale[b.get("time_unit", "ns")]
            f.write("%s%s\t%.6f\t%.6f\t0\n" % (args.prefix, name, b["real_time"] * unit, b["cpu_time"] * unit))
    return 0


def load(path):
    runs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            label, wall, cpu, code = line.rstrip("\n").split("\t")
            runs.setdefault(label, []).append((float(wall), float(cpu), int(code)))
    return runs


def table(args):
    runs = load(args.log)
    medians = {}
    width = max(len(label) for label in runs) if runs else 5
    header = "%-*s %5s %10s %10s" % (width, "", "runs", "wall (s)", "CPU (s)")
    if args.bytes:
        header += " %10s %10s" % ("MB/s wall", "MB/s CPU")
    print(header)
    for label, rs in runs.items():
        wall = statistics.median(r[0] for r in rs)
        cpu = statistics.median(r[1] for r in rs)
        medians[label] = (wall, cpu)
        line = "%-*s %5d %10.3f %10.3f" % (width, label, len(rs), wall, cpu)
        if args.bytes:
            line += " %10.0f %10.0f" % (args.bytes / 1e6 / wall, args.bytes / 1e6 / cpu if cpu else 0)
        line += "  exit " + ",".join(str(c) for c in sorted({r[2] for r in rs}))
        print(line)
    if args.ratio:
        print()
        for pair in args.ratio:
            goal = None
            for op in ("<=", ">="):
                if op in pair:
                    pair, limit = pair.split(op)
                    goal = (op, float(limit))
            a, b = pair.split("/")
            if a not in medians or b not in medians:
                print("%s: not measured" % pair)
                continue
            wa, ca = medians[a]
            wb, cb = medians[b]
            line = "%s / %s: %.2f wall, %.2f CPU" % (a, b, wa / wb, ca / cb if cb else float("nan"))
            if goal:
                ok = wa / wb <= goal[1] if goal[0] == "<=" else wa / wb >= goal[1]
                line += "   goal %s %.2f (wall): %s" % (goal[0], goal[1], "met" if ok else "MISSED")
            print(line)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="what", required=True)
    p = sub.add_parser("run")
    p.add_argument("--log", required=True)
    p.add_argument("--label", required=True)
    p.add_argument("--stdout")
    p.add_argument("--stderr")
    p.add_argument("command", nargs=argparse.REMAINDER)
    p = sub.add_parser("gbench")
    p.add_argument("--log", required=True)
    p.add_argument("--prefix", default="")
    p.add_argument("json")
    p = sub.add_parser("table")
    p.add_argument("--log", required=True)
    p.add_argument("--bytes", type=float)
    p.add_argument("--ratio", action="append")
    args = parser.parse_args()
    return {"run": run, "gbench": gbench, "table": table}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
