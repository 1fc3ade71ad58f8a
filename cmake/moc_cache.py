"""Runs Qt's moc for AUTOMOC through a cache, as ccache runs the compiler.

A fresh checkout runs moc on every file with a Q_OBJECT again, some 700
times at about half a second each, since moc reads every header a file
includes. ccache does not know moc. This keeps moc's outputs (the generated
code, its metatype JSON and its dependency list) under a key of moc itself,
its arguments and the file, and reuses them while every header moc read then
still has the same content. Paths of the checkout and of the build folder are
stored relative to them, so a checkout in another folder hits too.

Usage (see cmake/TvrMocCache.cmake): moc_cache.py <moc> <checkout> <build folder> <moc arguments...>
Without a cache (CCACHE_DISABLE set, or arguments this does not know) it
runs moc as is.
"""

import hashlib
import json
import os
import random
import subprocess
import sys
import tempfile
import time

FORMAT = "1"
MAX_ENTRIES_PER_MANIFEST = 8
UNUSED_DAYS = 30


def cache_root():
    root = os.environ.get("TVR_MOC_CACHE_DIR")
    if not root:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        root = os.path.join(base, "tvr-build", "moc")
    return root


def disabled():
    value = os.environ.get("CCACHE_DISABLE", "")
    return value not in ("", "0", "false", "no")


class Paths:
    """Maps the checkout and the build folder to placeholders and back."""

    def __init__(self, checkout, build):
        # The build folder first: it may lie inside the checkout.
        self.pairs = [(os.path.normpath(build) + "/", "@BUILD@/"),
                      (os.path.normpath(checkout) + "/", "@CHECKOUT@/")]

    def relative(self, text):
        for path, mark in self.pairs:
            text = text.replace(path, mark)
        return text

    def absolute(self, text):
        for path, mark in self.pairs:
            text = text.replace(mark, path)
        return text


def file_hash(path, memo):
    if path not in memo:
        try:
            with open(path, "rb") as f:
                memo[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            memo[path] = None
    return memo[path]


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


def write_atomically(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def prune(root):
    """Drops what no build used for a month; runs now and then."""
    limit = time.time() - UNUSED_DAYS * 86400
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            try:
                if os.stat(path).st_mtime < limit:
                    os.remove(path)
            except OSError:
                pass


def run_moc(moc, arguments):
    return subprocess.run([moc] + arguments).returncode


def main():
    moc, checkout, build = sys.argv[1:4]
    arguments = sys.argv[4:]
    if disabled() or "-o" not in arguments or any(a.startswith("@") for a in arguments):
        return run_moc(moc, arguments)
    output = arguments[arguments.index("-o") + 1]
    source = arguments[-1]
    outputs = {"code": output}
    if "--output-json" in arguments:
        outputs["json"] = output + ".json"
    if "--output-dep-file" in arguments:
        outputs["dep"] = output + ".d"
    else:
        # Without moc's list of what it read, a hit could not be checked.
        return run_moc(moc, arguments)

    paths = Paths(checkout, build)
    memo = {}
    moc_stat = os.stat(moc)
    key = hashlib.sha256()
    for part in (FORMAT, moc, str(moc_stat.st_size), str(moc_stat.st_mtime_ns),
                 paths.relative("\0".join(arguments)), file_hash(source, memo) or ""):
        key.update(part.encode() + b"\0")
    key = key.hexdigest()
    root = cache_root()
    manifest_path = os.path.join(root, key[:2], key + ".manifest")

    try:
        with open(manifest_path, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError):
        entries = []
    for entry in entries:
        if all(file_hash(paths.absolute(dep), memo) == digest for dep, digest in entry["deps"]):
            result_path = os.path.join(root, entry["result"][:2], entry["result"] + ".result")
            try:
                with open(result_path, encoding="utf-8") as f:
                    result = json.load(f)
            except (OSError, ValueError):
                continue
            if set(result["outputs"]) != set(outputs):
                continue
            for kind, path in outputs.items():
                write_atomically(path, paths.absolute(result["outputs"][kind]).encode("utf-8"))
            sys.stderr.write(paths.absolute(result["messages"]))
            now = time.time()
            for used in (manifest_path, result_path):
                try:
                    os.utime(used, (now, now))
                except OSError:
                    pass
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
        digest = file_hash(dep, memo)
        if digest is None:
            return 0
        deps.append([paths.relative(dep), digest])
    result = {"outputs": stored, "messages": paths.relative(completed.stderr.decode("utf-8", "replace"))}
    data = json.dumps(result, sort_keys=True).encode("utf-8")
    result_key = hashlib.sha256(data).hexdigest()
    try:
        write_atomically(os.path.join(root, result_key[:2], result_key + ".result"), data)
        entries = [e for e in entries if e["result"] != result_key]
        entries.insert(0, {"deps": deps, "result": result_key})
        write_atomically(manifest_path, json.dumps(entries[:MAX_ENTRIES_PER_MANIFEST]).encode("utf-8"))
        if random.random() < 0.005:
            prune(root)
    except OSError:
        pass  # A full or read-only cache costs the next build time, nothing else.
    return 0


if __name__ == "__main__":
    sys.exit(main())
