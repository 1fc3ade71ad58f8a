#!/usr/bin/env python3
"""Summarises a build folder's .ninja_log: the time of each kind of step and
the ten longest steps of the last build. Step times are wall times while the
build ran in parallel, so their sums read as busy core time."""
import collections
import os
import re
import sys


def last_build(path):
    """Entries of the newest run. Steps are logged as they end and ninja
    restarts its clock at each run, so an end time that goes back starts one."""
    runs = [[]]
    previous_end = -1
    for line in open(path, encoding="utf-8"):
        if line.startswith("#"):
            continue
        start, end, _, output, _ = line.rstrip("\n").split("\t")
        start, end = int(start), int(end)
        if end < previous_end:
            runs.append([])
        previous_end = end
        runs[-1].append((start, end, output))
    return runs[-1]


def target_of(output):
    found = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    return found.group(1) if found else ""


def kind(output):
    target = target_of(output)
    if output.endswith(".o"):
        if "_autogen/mocs_compilation" in output:
            return "compile: moc output"
        if "_qmltyperegistrations" in output or ("/.rcc/" in output and "qmlcache" not in output):
            return "compile: type registrations and resources"
        if target == "tvr_core":
            return "compile: core library"
        if target in ("tvr_ui", "tvr_style") or "qmlcache" in output:
            return "compile: QML modules (their C++ and compiled QML)"
        if output.startswith("tests/"):
            return "compile: tests"
        return "compile: client, tools and benchmarks"
    if output.endswith(".gch"):
        return "precompiled headers"
    if re.search(r"\.(a|so)$", output):
        return "archive"
    if "_autogen/timestamp" in output or "autogen" in output:
        return "moc (AUTOMOC)"
    if "/.rcc/qmlcache/" in output and output.endswith(".cpp"):
        return "qmlcachegen"
    if output.endswith((".qml", ".js", ".mjs")):
        return "copy QML files"
    if output.endswith((".qmltypes", ".json", ".cpp", ".qrc", ".h")):
        return "generate (type information, registrations, resources)"
    if "/" in output and "." not in output.rsplit("/", 1)[-1]:
        return "link: tests" if output.startswith("tests/") else "link: programs"
    return "other"


def main():
    log = os.path.abspath(sys.argv[1])
    build_dir = os.path.dirname(log) + "/"
    entries = [(start, end, output[len(build_dir):] if output.startswith(build_dir) else output)
               for start, end, output in last_build(log)]
    seen = {}
    for start, end, output in entries:
        # One step may write several outputs; count it once.
        seen.setdefault((start, end, kind(output)), output)
    totals = collections.Counter()
    counts = collections.Counter()
    for (start, end, k) in seen:
        totals[k] += end - start
        counts[k] += 1
    span = max(end for _, end, _ in entries) / 1000 if entries else 0
    print(f"steps: {len(seen)}, build span {span / 60:.1f} min, "
          f"summed step time {sum(totals.values()) / 60000:.1f} min")
    print("by kind (summed step time, steps):")
    for k, t in totals.most_common():
        print(f"  {t / 60000:7.1f} min  {counts[k]:5}  {k}")
    print("ten longest steps:")
    longest = sorted(seen.items(), key=lambda item: item[0][0] - item[0][1])[:10]
    for (start, end, _), output in longest:
        print(f"  {(end - start) / 1000:7.1f} s  {output}")


if __name__ == "__main__":
    main()
