"""Runs the QML compiler for run_build_step.sh, so that its output is the
same from run to run and from any checkout folder (ccache then hits on what
is compiled from it), and reuses its output from an earlier build.

qmlcachegen declares a compiled function's local variables in the order of a
hash of pointers, which changes with every run; the declarations carry no
initialiser, so sorting each block of them changes nothing else.

It also takes about a second a file, some 340 times in a fresh checkout. Its
output is kept under a key of the compiler, its arguments and everything it
reads: the QML file, the resource lists it is given and every file they list
(the module's other QML files), and the module's qmldir and type information.
The rest it reads is Qt's own, which the compiler's identity stands for, or
found through the import paths of the environment, which are part of the key.

Usage: run_build_step.py <checkout> <build folder> <qmlcachegen command...>
"""

import hashlib
import os
import re
import subprocess
import sys
import zlib

import build_cache

FORMAT = "1"
LOCAL_DECLARATION = re.compile(r"^(?:const )?[A-Za-z_][\w:]*(?:<[\w:<>, *]*>)?(?: \*| |\* )r\d+(?:_\d+)?;$")
RESOURCE_FILE = re.compile(r"<file(?: [^>]*)?>([^<]+)</file>")
TYPE_INFO = re.compile(r"^typeinfo\s+(\S+)", re.MULTILINE)


def sort_local_declarations(text):
    lines = text.split("\n")
    result = []
    block = []
    for line in lines:
        if LOCAL_DECLARATION.match(line):
            block.append(line)
            continue
        result.extend(sorted(block))
        block = []
        result.append(line)
    result.extend(sorted(block))
    return "\n".join(result)


def options(command, name):
    return [command[i + 1] for i, part in enumerate(command[:-1]) if part == name]


def input_key(command, paths):
    """None when something the compiler reads cannot be read."""
    memo = {}
    compiler = os.stat(command[0])
    key = hashlib.sha256()

    def add(text):
        key.update(text.encode("utf-8") + b"\0")

    def add_file(path):
        digest = build_cache.file_hash(path, memo)
        if digest is None:
            raise OSError(path)
        add(paths.relative(path))
        add(digest)

    add(FORMAT)
    add(command[0])
    add(f"{compiler.st_size} {compiler.st_mtime_ns}")
    add(paths.relative("\0".join(command[1:])))
    add(os.environ.get("QML_IMPORT_PATH", "") + "\0" + os.environ.get("QML2_IMPORT_PATH", ""))
    try:
        add_file(command[-1])
        for resource_list in options(command, "--resource"):
            with open(resource_list, encoding="utf-8") as f:
                text = f.read()
            # It names its files by absolute path: hashed as the paths read elsewhere.
            add(paths.relative(resource_list))
            add(paths.relative(text))
            listed = RESOURCE_FILE.findall(text)
            base = os.path.dirname(resource_list)
            for name in listed:
                add_file(os.path.join(base, name))
        for qmldir in options(command, "-i"):
            with open(qmldir, encoding="utf-8") as f:
                type_info = TYPE_INFO.findall(f.read())
            add_file(qmldir)
            for name in type_info:
                add_file(os.path.join(os.path.dirname(qmldir), name))
    except (OSError, UnicodeDecodeError):
        return None
    return key.hexdigest()


def main():
    checkout, build = sys.argv[1:3]
    command = sys.argv[3:]
    environment = dict(os.environ, QT_HASH_SEED="0")
    if "-o" not in command:
        return subprocess.run(command, env=environment).returncode
    output = command[command.index("-o") + 1]
    paths = build_cache.Paths(checkout, build)
    root = build_cache.cache_root("qmlcachegen")
    key = None if build_cache.disabled() else input_key(command, paths)

    if key:
        entry = build_cache.entry_path(root, key, ".cpp.z")
        try:
            with open(entry, "rb") as f:
                text = paths.absolute(zlib.decompress(f.read()).decode("utf-8"))
            build_cache.write_atomically(output, text.encode("utf-8"))
            build_cache.mark_used(entry)
            return 0
        except (OSError, zlib.error, UnicodeDecodeError):
            pass

    status = subprocess.run(command, env=environment).returncode
    if status != 0:
        return status
    with open(output, encoding="utf-8") as f:
        original = f.read()
    text = sort_local_declarations(original)
    if text != original:
        with open(output, "w", encoding="utf-8") as f:
            f.write(text)
    if key:
        build_cache.store(root, [(entry, zlib.compress(paths.relative(text).encode("utf-8")))])
    return 0


if __name__ == "__main__":
    sys.exit(main())
