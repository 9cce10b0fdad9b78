#!/usr/bin/env python3
"""Runs every benchmark program under build/bench/ and writes their medians,
with ratios between benchmarks of the same arguments, and the machine they
ran on, into docs/benchmarks.md between two marker lines (the notes around
them are kept)."""

import glob
import json
import os
import platform
import subprocess
import sys
import tempfile
import time

BEGIN = "<!-- make bench: begin -->"
END = "<!-- make bench: end -->"
REPETITIONS = 5


def read_first(path, prefix):
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(prefix):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "?"


def machine():
    cpu = read_first("/proc/cpuinfo", "model name")
    memory = read_first("/proc/meminfo", "MemTotal")
    load = os.getloadavg()
    return (f"{cpu}, {os.cpu_count()} cores, {memory} memory; Linux {platform.release()}; "
            f"load average {load[0]:.1f} at the start; {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")


def run(program):
    """Median aggregates of one program, {name: (real, cpu, unit)}, or, for a
    program that measures in its own way, the text it printed."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [program, f"--benchmark_repetitions={REPETITIONS}",
                   "--benchmark_report_aggregates_only=true",
                   f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
        printed = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout
        try:
            with open(out.name) as f:
                data = json.load(f)
        except ValueError:
            return printed
    medians = {}
    for entry in data.get("benchmarks", []):
        if entry.get("aggregate_name") == "median":
            medians[entry["run_name"]] = (entry["real_time"], entry["cpu_time"], entry["time_unit"])
    return medians


def to_ns(value, unit):
    return value * {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]


def split(name):
    """A benchmark's name as (family, arguments): the arguments are its
    trailing numbers, without Google Benchmark's own suffixes."""
    parts = [p for p in name.split("/")
             if p not in ("manual_time", "real_time", "process_time") and not p.startswith("iterations:")]
    count = 0
    while count < len(parts) - 1 and parts[len(parts) - 1 - count].lstrip("-").isdigit():
        count += 1
    return "/".join(parts[:len(parts) - count]), "/".join(parts[len(parts) - count:])


def table(medians):
    """Rows with, for benchmarks of different families sharing their
    arguments, the ratio to the fastest of them."""
    groups = {}
    for name, (real, _, unit) in medians.items():
        groups.setdefault(split(name)[1], []).append(to_ns(real, unit))
    lines = ["| benchmark | median real time | median CPU time | ratio to the fastest with these arguments |",
             "|---|---|---|---|"]
    for name, (real, cpu, unit) in medians.items():
        arguments = split(name)[1]
        times = groups[arguments]
        ratio = f"{to_ns(real, unit) / min(times):.2f}×" if arguments and len(times) > 1 else ""
        lines.append(f"| `{name}` | {real:.4g} {unit} | {cpu:.4g} {unit} | {ratio} |")
    return lines


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    programs = sorted(p for p in glob.glob(os.path.join(root, "build/bench/**/bench_*"),
                                          recursive=True)
                      if os.access(p, os.X_OK))
    if not programs:
        sys.exit("no benchmark programs under build/bench/: build first")
    lines = [BEGIN, "", "## Every benchmark, as last run by `make bench`", "",
             f"Machine: {machine()}.", "",
             f"Medians of {REPETITIONS} repetitions; the ratio compares the benchmarks of one program "
             "that take the same arguments (1.00× is the fastest of them). Real time above CPU "
             "time means the machine was shared.", ""]
    for program in programs:
        print(f"== {os.path.relpath(program, root)}", flush=True)
        result = run(program)
        body = table(result) if isinstance(result, dict) else ["```", result.rstrip("\n"), "```"]
        lines += [f"### `{os.path.basename(program)}`", ""] + body + [""]
    lines.append(END)

    path = os.path.join(root, "docs/benchmarks.md")
    text = open(path).read() if os.path.exists(path) else "# Measured figures\n"
    if BEGIN in text and END in text:
        head, rest = text.split(BEGIN, 1)
        text = head + "\n".join(lines) + rest.split(END, 1)[1]
    else:
        text = text.rstrip("\n") + "\n\n" + "\n".join(lines) + "\n"
    with open(path, "w") as f:
        f.write(text)
    print(f"wrote {os.path.relpath(path, root)}")


if __name__ == "__main__":
    main()
