#!/usr/bin/env python3
"""Records which of the client's functions and QML documents a start runs, and
writes them to cmake/startup_layout.ld, which the link puts side by side.

The kernel maps a program's pages 64 KB at a time around each one it touches,
so the few hundred kilobytes of code a start runs, spread over the whole
program, would map most of it. Run this again after large changes; an entry
that no longer exists costs nothing, a function that is new to the start just
lies where the compiler put it.

Two starts are recorded under callgrind, each with a throw-away home folder,
through the screenshot tool, which starts the client's code from the same
libraries against the fake platform and ends once the page is drawn: one to
the login page, one to the home feed with the demo user's session. Functions
both starts ran come first, then those of the login page, then those of the
home feed. The compiled data of the QML documents whose bindings ran goes
along, each followed by the documents it names (the QML sources tell which).

Usage: python3 scripts/record_startup_layout.py [--build BUILD_FOLDER]
Needs valgrind and, without a display, xvfb-run.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(HERE)
OUTPUT = os.path.join(CHECKOUT, "cmake", "startup_layout.ld")


def callgrind(command, work):
    """Runs command under callgrind with a throw-away home folder; returns the
    profile of its own process."""
    home = os.path.join(work, "home")
    env = dict(os.environ, HOME=home, QTWEBENGINE_DISABLE_SANDBOX="1")
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        env[name] = os.path.join(home, name)
        os.makedirs(env[name])
    display = [] if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY") else ["xvfb-run", "-a"]
    subprocess.run(display + ["valgrind", "--tool=callgrind", "--demangle=no",
                              "--callgrind-out-file=" + os.path.join(work, "callgrind.%p")] + command,
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    # The program's own process ends, and writes its profile, last.
    profiles = sorted((os.path.getmtime(os.path.join(work, name)), os.path.join(work, name))
                      for name in os.listdir(work) if name.startswith("callgrind."))
    if not profiles:
        sys.exit("no profile from: " + " ".join(command))
    return profiles[-1][1]


def functions_run(profile, program):
    """The functions of program (mangled names) that the profile saw run."""
    objects, functions, current, seen = {}, {}, None, {}
    definition = re.compile(r"^(c?)(ob|fn)=\((\d+)\)(?: (.*))?$")
    with open(profile, errors="replace") as f:
        for line in f:
            m = definition.match(line.rstrip("\n"))
            if not m:
                continue
            called, kind, number, name = m.groups()
            table = objects if kind == "ob" else functions
            if name:
                table[number] = name
            if called:
                continue
            if kind == "ob":
                current = objects[number]
            elif current == program:
                # callgrind tells apart local functions of the same name by a suffix.
                seen.setdefault(re.sub(r"'\d+$", "", functions[number]), None)
    return list(seen)


def defined_names(program):
    listing = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True, check=True).stdout
    return {line.split()[2] for line in listing.splitlines() if len(line.split()) == 3}


def text_sections(name):
    """The input sections -ffunction-sections gives the function's code."""
    if name.endswith(".cold"):
        return [".text.unlikely." + name[:-len(".cold")]]
    sections = [".text." + name]
    # A complete-object constructor or destructor is an alias of the base-object one.
    for alias, base in (("C1E", "C2E"), ("D1E", "D2E")):
        if alias in name:
            sections.append(".text." + name.replace(alias, base, 1))
    return sections


def qml_document(name):
    """For a binding of a compiled QML document (or a lambda inside one): the
    start of the names of all that document's bindings, and the document."""
    m = re.match(r"_ZZ?NK?21QmlCacheGeneratedCode(\d+)", name)
    if not m:
        return None
    document = name[m.end():m.end() + int(m.group(1))]
    return m.group(0) + document, document


def qml_data(document):
    return "_ZN21QmlCacheGeneratedCode%d%s7qmlDataE" % (len(document), document)


def loaded_documents(documents):
    """The documents given, each followed by those it refers to by type, and
    so on: loading a document loads every type it names, made or not (a
    dialog a start never opens, say), and reads their compiled data."""
    sources = {}
    for folder, _, files in os.walk(os.path.join(CHECKOUT, "src")):
        for name in files:
            if name.endswith(".qml"):
                sources[name[:-len(".qml")]] = os.path.relpath(os.path.join(folder, name), CHECKOUT)

    def compiled_name(type_name):
        # As qmlcachegen names it after the file's resource path.
        parts = sources[type_name][:-len(".qml")].split(os.sep)
        module = ["TvrStyle"] if parts[:3] == ["src", "design", "style"] else ["TvrTerminal"] + parts[1:-1]
        return "_qt_qml_%s_qml" % "_".join(module + [parts[-1]])

    reference = re.compile(r"(?<![\w.])([A-Z]\w*)\s*[{.]|property\s+([A-Z]\w*)\s")
    seen, result = set(), []

    def visit(type_name, document):
        if type_name in seen:
            return
        seen.add(type_name)
        result.append(document)
        if type_name in sources:
            with open(os.path.join(CHECKOUT, sources[type_name]), encoding="utf-8") as f:
                # A file named in a string is loaded when the string is used, not with the document.
                code = re.sub(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|//[^\n]*', '""', f.read())
                for match in reference.finditer(code):
                    named = match.group(1) or match.group(2)
                    if named in sources:
                        visit(named, compiled_name(named))

    for document in documents:
        # A compiled document's name ends in its file's: "..._views_login_LoginForm_qml".
        visit(document[:-len("_qml")].rsplit("_", 1)[-1], document)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(CHECKOUT, "build"))
    args = parser.parse_args()
    client = os.path.abspath(os.path.join(args.build, "src", "tvr-terminal"))
    screenshot = os.path.abspath(os.path.join(args.build, "tools", "screenshot", "tvr-screenshot"))

    with tempfile.TemporaryDirectory() as work:
        login_work, feed_work = os.path.join(work, "login"), os.path.join(work, "feed")
        os.makedirs(login_work)
        os.makedirs(feed_work)
        runs = []
        for folder, route in ((login_work, ["--route", "/login"]), (feed_work, ["--route", "/app/feed", "--logged-in"])):
            profile = callgrind([screenshot] + route + ["--size", "1440x900", "--out", os.path.join(folder, "page.png")],
                                folder)
            runs.append(functions_run(profile, screenshot))
        login, feed = runs

    names = defined_names(client)
    feed_set, login_set = set(feed), set(login)
    # Sorted within each group, so that a new recording changes only what changed.
    ordered = (sorted(n for n in login if n in feed_set) + sorted(n for n in login if n not in feed_set)
               + sorted(n for n in feed if n not in login_set))
    # Static constructors already lie together in .text.startup.
    ordered = [n for n in ordered if n in names and not n.startswith("_GLOBAL__sub_I_")]
    # A document's bindings go together (a start runs most of those of a
    # document it loads), and so does its compiled data.
    patterns, seen, documents = [], set(), []
    for n in ordered:
        binding = qml_document(n)
        if binding and binding[1] not in documents:
            documents.append(binding[1])
        for p in [".text.%s*" % binding[0]] if binding else text_sections(n):
            if p not in seen:
                seen.add(p)
                patterns.append(p)
    data = [n for d in loaded_documents(documents) for n in [qml_data(d)] if n in names]

    lines = ["/* Written by scripts/record_startup_layout.py: the code and the compiled QML",
             "   that a start runs, side by side. */",
             "SECTIONS", "{", "  .text.tvr_startup :", "  {"]
    lines += ["    *(%s)" % p for p in patterns]
    lines += ["  }", "}", "INSERT BEFORE .text;", "SECTIONS", "{", "  .rodata.tvr_startup :", "  {"]
    lines += ["    *(.rodata.%s)" % d for d in data]
    lines += ["  }", "}", "INSERT AFTER .rodata;", ""]
    with open(OUTPUT, "w") as f:
        f.write("\n".join(lines))
    print("%d functions, %d QML documents -> %s" % (len(ordered), len(data), os.path.relpath(OUTPUT, CHECKOUT)))


if __name__ == "__main__":
    main()
