#!/usr/bin/env python3
"""Summarises a build folder's .ninja_log: the time of each kind of step and
the ten longest steps of the last build. Step times are wall times while the
build ran in parallel, so their sums read as busy core time."""
import collections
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


def kind(output):
    if output.endswith(".o"):
        if "/.rcc/qmlcache/" in output or "qmlcache_loader" in output:
            return "compile: QML compiled to C++"
        if "_autogen/mocs_compilation" in output or "_qmltyperegistrations" in output \
                or "/.rcc/" in output or "_init.cpp" in output or "plugin_" in output:
            return "compile: generated (moc, type registration, resources)"
        if output.startswith("src/CMakeFiles/tvr_core.dir/"):
            return "compile: core library"
        if output.startswith("tests/"):
            return "compile: tests"
        return "compile: client, tools and benchmarks"
    if re.search(r"\.(a|so)$", output):
        return "archive"
    if "_autogen/timestamp" in output or "autogen" in output:
        return "moc (AUTOMOC)"
    if "qmlcache" in output or output.endswith((".qmltypes", ".cpp", ".json", ".qrc")):
        return "generate (qmlcachegen, qmltyperegistrar, rcc, metatypes)"
    if "/" in output and "." not in output.rsplit("/", 1)[-1]:
        return "link: tests" if output.startswith("tests/") and "/tst_" in output else "link: programs"
    return "other"


def main():
    entries = last_build(sys.argv[1])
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
