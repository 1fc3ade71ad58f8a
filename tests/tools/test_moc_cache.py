"""The moc cache hands out only outputs that work where they land.

A stand-in for moc writes what moc writes that depends on the folders: an
include of the header by a path relative to the output. Each case runs the
cache for one header from two build folders; the second run may reuse the
first one's output only where that include still finds the header, and
should reuse it where it does.

Usage: test_moc_cache.py <folder of moc_cache.py>
"""

import os
import subprocess
import sys
import tempfile

FAKE_MOC = """#!/usr/bin/env python3
import os, sys
args = sys.argv[1:]
out = args[args.index("-o") + 1]
dep = out + ".d"
source = args[-1]
with open(os.path.join(os.path.dirname(sys.argv[0]), "moc.runs"), "a") as f:
    f.write("run\\n")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w") as f:
    f.write('#include "%s"\\n' % os.path.relpath(source, os.path.dirname(out)))
with open(dep, "w") as f:
    f.write("%s: %s\\n" % (out, source))
"""


def run_cache(tool, moc, checkout, build, env):
    source = os.path.join(checkout, "src", "widget.h")
    output = os.path.join(build, "src", "widget_autogen", "moc_widget.cpp")
    subprocess.run([sys.executable, "-S", tool, moc, checkout, build,
                    "--output-dep-file", "-o", output, source], env=env, check=True)
    with open(output) as f:
        included = f.read().split('"')[1]
    return os.path.normpath(os.path.join(os.path.dirname(output), included)) == source


def main():
    tool = os.path.join(sys.argv[1], "moc_cache.py")
    # (first build folder, second build folder, times moc runs), the folders
    # relative to a work folder holding the checkout in "checkout".
    cases = {
        "same depth inside the checkout": ("checkout/build", "checkout/build-other", 1),
        "inside, then outside the checkout": ("checkout/build", "builds/one/two", 2),
        "outside, then deeper inside": ("builds/one", "checkout/a/b/build", 2),
    }
    failed = []
    for name, (first, second, runs) in cases.items():
        with tempfile.TemporaryDirectory() as work:
            checkout = os.path.join(work, "checkout")
            os.makedirs(os.path.join(checkout, "src"))
            with open(os.path.join(checkout, "src", "widget.h"), "w") as f:
                f.write("class Widget;\n")
            moc = os.path.join(work, "moc")
            with open(moc, "w") as f:
                f.write(FAKE_MOC)
            os.chmod(moc, 0o755)
            env = dict(os.environ, TVR_BUILD_CACHE_DIR=os.path.join(work, "cache"))
            env.pop("CCACHE_DISABLE", None)
            ok = all(run_cache(tool, moc, checkout, os.path.join(work, build), env) for build in (first, second))
            with open(os.path.join(work, "moc.runs")) as f:
                ok = ok and len(f.readlines()) == runs
            print("%s: %s" % ("ok" if ok else "FAIL", name))
            if not ok:
                failed.append(name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
