"""Runs Qt's moc for AUTOMOC through a cache, as ccache runs the compiler.

A fresh checkout runs moc on every file with a Q_OBJECT again, some 700
times at about half a second each, since moc reads every header a file
includes. ccache does not know moc. This keeps moc's outputs (the generated
code, its metatype JSON and its dependency list) under a key of moc itself,
its arguments and the file, and reuses them while every header moc read then
still has the same content (the manifest idea of ccache's direct mode).

Usage (see cmake/TvrMocCache.cmake): moc_cache.py <moc> <checkout> <build folder> <moc arguments...>
Without a cache (CCACHE_DISABLE set, or arguments this does not know) it
runs moc as is.
"""

import hashlib
import json
import os
import subprocess
import sys

import build_cache

FORMAT = "1"
MAX_ENTRIES_PER_MANIFEST = 8


def dependencies(dep_text):
    """The files of a make-style dependency list ("out: a b\\ c \\\n d")."""
    body = dep_text.split(":", 1)[1] if ":" in dep_text else ""
    body = body.replace("\\\n", " ")
    files, current, i = [], "", 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body) and body[i + 1] == " ":
            current += " "
            i += 2
            continue
        if c.isspace():
            if current:
                files.append(current)
            current = ""
        else:
            current += c
        i += 1
    if current:
        files.append(current)
    return files


def run_moc(moc, arguments):
    return subprocess.run([moc] + arguments).returncode


def main():
    moc, checkout, build = sys.argv[1:4]
    arguments = sys.argv[4:]
    # Without moc's list of what it read, a hit could not be checked.
    if (build_cache.disabled() or "-o" not in arguments or "--output-dep-file" not in arguments
            or any(a.startswith("@") for a in arguments)):
        return run_moc(moc, arguments)
    output = arguments[arguments.index("-o") + 1]
    source = arguments[-1]
    outputs = {"code": output, "dep": output + ".d"}
    if "--output-json" in arguments:
        outputs["json"] = output + ".json"

    paths = build_cache.Paths(checkout, build)
    memo = {}
    moc_stat = os.stat(moc)
    key = hashlib.sha256()
    # moc includes the file by a path relative to its output, so that path
    # holds only where the build folder lies as deep from the checkout.
    layout = os.path.relpath(checkout, build)
    for part in (FORMAT, moc, str(moc_stat.st_size), str(moc_stat.st_mtime_ns), layout,
                 paths.relative("\0".join(arguments)), build_cache.file_hash(source, memo) or ""):
        key.update(part.encode() + b"\0")
    key = key.hexdigest()
    root = build_cache.cache_root("moc")
    manifest_path = build_cache.entry_path(root, key, ".manifest")

    try:
        with open(manifest_path, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError):
        entries = []
    for entry in entries:
        if not all(build_cache.file_hash(paths.absolute(dep), memo) == digest for dep, digest in entry["deps"]):
            continue
        result_path = build_cache.entry_path(root, entry["result"], ".result")
        try:
            with open(result_path, encoding="utf-8") as f:
                result = json.load(f)
        except (OSError, ValueError):
            continue
        if set(result["outputs"]) != set(outputs):
            continue
        for kind, path in outputs.items():
            build_cache.write_atomically(path, paths.absolute(result["outputs"][kind]).encode("utf-8"))
        sys.stderr.write(paths.absolute(result["messages"]))
        build_cache.mark_used(manifest_path, result_path)
        return 0

    completed = subprocess.run([moc] + arguments, stderr=subprocess.PIPE)
    sys.stderr.buffer.write(completed.stderr)
    if completed.returncode != 0 or not all(os.path.exists(p) for p in outputs.values()):
        return completed.returncode
    stored = {}
    for kind, path in outputs.items():
        with open(path, encoding="utf-8") as f:
            stored[kind] = paths.relative(f.read())
    deps = []
    for dep in dependencies(paths.absolute(stored["dep"])):
        digest = build_cache.file_hash(dep, memo)
        if digest is None:
            return 0
        deps.append([paths.relative(dep), digest])
    result = {"outputs": stored, "messages": paths.relative(completed.stderr.decode("utf-8", "replace"))}
    data = json.dumps(result, sort_keys=True).encode("utf-8")
    result_key = hashlib.sha256(data).hexdigest()
    entries = [{"deps": deps, "result": result_key}] + [e for e in entries if e["result"] != result_key]
    build_cache.store(root, [
        (build_cache.entry_path(root, result_key, ".result"), data),
        (manifest_path, json.dumps(entries[:MAX_ENTRIES_PER_MANIFEST]).encode("utf-8")),
    ])
    return 0


if __name__ == "__main__":
    sys.exit(main())
