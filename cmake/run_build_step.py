#!/usr/bin/env python3
"""Runs a custom build step (Qt's generators) so that its output is the same
from run to run and from any checkout folder, and ccache hits on what is
compiled from it.

Qt's generators iterate hashes: QT_HASH_SEED=0 fixes the order of string
keys. qmlcachegen also declares a compiled function's local variables in the
order of a hash of pointers, which changes with every run; the declarations
carry no initialiser, so sorting each block of them changes nothing else."""
import os
import re
import subprocess
import sys

LOCAL_DECLARATION = re.compile(r"^(?:const )?[A-Za-z_][\w:<>]*(?: \*| |\* )r\d+(?:_\d+)?;$")


def sort_local_declarations(path):
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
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
    if result != lines:
        with open(path, "w", encoding="utf-8") as target:
            target.write("\n".join(result))


def main():
    command = sys.argv[1:]
    status = subprocess.run(command, env=dict(os.environ, QT_HASH_SEED="0")).returncode
    if status == 0 and any(os.path.basename(part) == "qmlcachegen" for part in command) and "-o" in command:
        sort_local_declarations(command[command.index("-o") + 1])
    return status


if __name__ == "__main__":
    sys.exit(main())
