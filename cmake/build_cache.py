"""What the build's own caches share (moc_cache.py for moc, run_build_step.py
for the QML compiler): where they keep their entries, the switch that turns
them off with ccache, and paths of the checkout and the build folder stored
relative, so that a checkout in another folder hits."""

import hashlib
import os
import random
import tempfile
import time

UNUSED_DAYS = 30


def cache_root(kind):
    root = os.environ.get("TVR_BUILD_CACHE_DIR")
    if not root:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        root = os.path.join(base, "tvr-build")
    return os.path.join(root, kind)


def disabled():
    """Off with ccache, so that cold figures are cold."""
    return os.environ.get("CCACHE_DISABLE", "") not in ("", "0", "false", "no")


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
    """The content's digest, None for a file that cannot be read."""
    if path not in memo:
        try:
            with open(path, "rb") as f:
                memo[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            memo[path] = None
    return memo[path]


def entry_path(root, key, suffix):
    return os.path.join(root, key[:2], key + suffix)


def write_atomically(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def store(root, files):
    """Writes (path, bytes) entries under root; a full or read-only cache
    costs the next build time, nothing else."""
    try:
        for path, data in files:
            write_atomically(path, data)
        prune_now_and_then(root)
    except OSError:
        pass


def mark_used(*paths):
    now = time.time()
    for path in paths:
        try:
            os.utime(path, (now, now))
        except OSError:
            pass


def prune_now_and_then(root):
    """Drops what no build used for a month, on one store in two hundred."""
    if random.random() >= 0.005:
        return
    limit = time.time() - UNUSED_DAYS * 86400
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            try:
                if os.stat(path).st_mtime < limit:
                    os.remove(path)
            except OSError:
                pass
