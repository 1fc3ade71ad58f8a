#!/usr/bin/env python3
"""Fails on a QCoro::Task that is started and dropped outside launchTask.

A task that nobody awaits loses the exception that escapes it, and a
`.then()` chain on it is a second dropped task. Work started from a slot or a
QML call goes through launchTask (src/common/task_launcher.h), which reports
an escaped exception; everything else is awaited or kept.

The rule (a text rule, no types known):
  1. Every function declared or defined in the checked folders with the
     return type QCoro::Task<...> (or Task<...> after `using QCoro::Task`)
     is a task function, by its last name.
  2. An expression statement whose leading postfix expression calls a task
     function is reported: `load();`, `m_model->load(x);`, `Ns::load(x);`,
     `load(x).then(...);`, and the same after if/else/while/for/do or a
     case label. So is an immediately called coroutine lambda
     (`[...]() -> QCoro::Task<...> { ... }(...);`) and a QCoro::connect
     statement (a callback on a dropped task).
  co_await, co_return, return, assignments, arguments (launchTask(load(x)))
  and initialisers are the uses a task is meant for and pass.

Limits: a name is not tied to its class, so a void function that shares its
last name with a task function elsewhere would be reported too; the
exemption list below then names it (none today). A call through a macro
body is not read.

Usage: check_dropped_tasks.py <repository root> [folders or files...]
       check_dropped_tasks.py --self-test
Without folders it checks src and tools.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_co_await_temporaries import (  # noqa: E402
    EXTENSIONS,
    skip_balanced,
    skip_template_args,
    strip_comments_and_strings,
    tokenize,
)

DEFAULT_FOLDERS = ("src", "tools")
# The launcher itself starts the one task that is dropped on purpose.
ALLOWED_FILES = {os.path.join("src", "common", "task_launcher.h")}
# Names of task functions that are never called as tasks (see Limits).
NOT_TASK_NAMES = set()
# Member names of library types (Qt, std): a call through an object of
# unknown type with one of these names is taken for the library's.
LIBRARY_NAMES = {
    "add", "append", "cancel", "clear", "close", "drain", "emplace", "erase", "initialize", "insert",
    "load", "open", "read", "refresh", "reload", "remove", "request", "reserve", "reset", "resize",
    "restart", "run", "send", "start", "stop", "submit", "swap", "update", "write",
}

STATEMENT_START = {";", "{", "}", "else", "do"}
CONDITION_KEYWORDS = {"if", "while", "for", "switch"}


def task_type_end(tokens, i):
    """tokens[i] starts `QCoro::Task<...>` or `Task<...>`; returns the index
    after the closing '>', else None."""
    j = i
    if tokens[j][1] == "QCoro" and j + 2 < len(tokens) and tokens[j + 1][1] == "::":
        j += 2
    if j + 1 >= len(tokens) or tokens[j][1] != "Task" or tokens[j + 1][1] != "<":
        return None
    return skip_template_args(tokens, j + 1)


CLASS_KEYS = {"class", "struct", "union"}
SPECIFIERS = {"const", "override", "final", "noexcept", "mutable", "try"}


def scan_scopes(tokens):
    """One pass over a file. Returns (tasks, members, declared, owners):
    tasks   {(class or None, name)} of functions returning QCoro::Task;
    members {member name: type name} read from `Type *m_x;`, `QPointer<Type> m_x;`;
    declared {(class, name)} of every member function a class body declares;
    owners  [class or None] per token: the class whose member function body
            (or class body) the token is in."""
    tasks = set()
    members = {}
    declared = set()
    owners = [None] * len(tokens)
    stack = []  # (kind, class name): kind is "class", "namespace", "body" or "block"
    pending_class = None  # `X::f(` seen at namespace level, before its body
    pending_record = None  # `class X` seen, before its '{' or ';'
    record_bases = False  # inside `class X : bases`
    n = len(tokens)

    def current_class():
        for kind, name in reversed(stack):
            if kind in ("class", "body"):
                return name
        return None

    def at_namespace_level():
        return all(kind == "namespace" for kind, _ in stack)

    i = 0
    while i < n:
        kind, value, _ = tokens[i]
        owners[i] = current_class()
        if value in CLASS_KEYS and i + 1 < n and tokens[i + 1][0] == "id":
            j = i + 1
            while j < n and tokens[j][0] == "id" and tokens[j][1] in ("alignas", "final"):
                j += 1
            pending_record = tokens[j][1] if j < n and tokens[j][0] == "id" else None
            record_bases = False
        elif value == "namespace":
            pending_record = "<namespace>"
        elif value == "{":
            if pending_record == "<namespace>":
                stack.append(("namespace", None))
            elif pending_record:
                stack.append(("class", pending_record))
            elif at_namespace_level() and pending_class is not None:
                if tokens[i - 1][0] == "id" and tokens[i - 1][1] not in SPECIFIERS:
                    # `m_x{...}` in a constructor's initialiser list: the body follows
                    stack.append(("block", None))
                    pending_record = None
                    i += 1
                    continue
                stack.append(("body", pending_class))
            else:
                stack.append(("block", None))
            pending_record = None
            pending_class = None
        elif value == "}":
            closed = stack.pop()[0] if stack else "namespace"
            if closed != "block" and at_namespace_level():
                pending_class = None
        elif value == ";":
            pending_record = None
            if at_namespace_level():
                pending_class = None
        elif value in ("(", "=", ",", ")", ">") and pending_record and pending_record != "<namespace>" \
                and not record_bases:
            pending_record = None  # a template parameter or an elaborated type, not a definition
        elif value == ":" and pending_record:
            record_bases = True
        elif (kind == "id" and pending_class is None and at_namespace_level() and i + 3 < n and tokens[i + 1][1] == "::"
              and tokens[i + 3][1] == "(" and (tokens[i + 2][0] == "id" or tokens[i + 2][1] == "~")):
            pending_class = value
        elif kind == "id" and value.startswith("m_") and i + 1 < n and tokens[i + 1][1] in (";", "{", "=") \
                and stack and stack[-1][0] == "class":
            k = i - 1
            while k >= 0 and tokens[k][1] in ("*", "&", ">", ">>", "const"):
                k -= 1
            if k >= 0 and tokens[k][0] == "id":
                members.setdefault(value, tokens[k][1])
        if (kind == "id" and i + 1 < n and tokens[i + 1][1] == "(" and stack and stack[-1][0] == "class"
                and i > 0 and tokens[i - 1][1] not in (".", "->", "::", "=", "(", ",")):
            declared.add((stack[-1][1], value))
        if value in ("QCoro", "Task") and not (value == "Task" and i > 0 and tokens[i - 1][1] == "::"):
            j = task_type_end(tokens, i)
            if j is not None:
                path = []
                while j < n and tokens[j][0] == "id":
                    path.append(tokens[j][1])
                    if j + 1 < n and tokens[j + 1][1] == "::":
                        j += 2
                        continue
                    j += 1
                    break
                if path and j < n and tokens[j][1] == "(" and path[-1] != "operator":
                    if len(path) > 1:
                        tasks.add((path[-2], path[-1]))
                    else:
                        owner = stack[-1][1] if stack and stack[-1][0] == "class" else None
                        tasks.add((owner, path[-1]))
        i += 1
    return tasks, members, declared, owners


def match_open(tokens, i):
    """tokens[i] closes a bracket; returns the index of its opener."""
    depth = 0
    while i >= 0:
        v = tokens[i][1]
        if v in (")", "]", "}"):
            depth += 1
        elif v in ("(", "[", "{"):
            depth -= 1
            if depth == 0:
                return i
        i -= 1
    return -1


def postfix_start(tokens, i):
    """tokens[i] is a name; walks back over `a.b->c::` and `f(...)->` to the
    first token of the postfix expression."""
    while i >= 2 and tokens[i - 1][1] in (".", "->", "::"):
        prev = tokens[i - 2]
        if prev[0] == "id":
            i -= 2
        elif prev[1] in (")", "]"):
            opener = match_open(tokens, i - 2)
            if opener < 0:
                return i
            i = opener
            if i >= 1 and tokens[i - 1][0] == "id":
                i -= 1
        else:
            return i
    return i


def starts_statement(tokens, i):
    """True when tokens[i] is the first token of a statement."""
    if i == 0:
        return True
    prev = tokens[i - 1][1]
    if prev in STATEMENT_START:
        return True
    if prev == ")":
        opener = match_open(tokens, i - 1)
        return opener >= 1 and tokens[opener - 1][1] in CONDITION_KEYWORDS
    if prev == ":":
        # case X: / default: / a label, not a ternary or a bit-field
        k = i - 2
        while k >= 0 and tokens[k][1] not in STATEMENT_START and tokens[k][1] not in ("case", "default", "?"):
            k -= 1
        return k >= 0 and tokens[k][1] in ("case", "default")
    return False


def ends_as_dropped(tokens, call_open):
    """tokens[call_open] is the '(' of the task call; true when only member
    calls (a `.then(...)` chain) follow it up to the statement's ';'."""
    j = skip_balanced(tokens, call_open)
    while j < len(tokens):
        v = tokens[j][1]
        if v == ";":
            return True
        if v in (".", "->") and j + 2 < len(tokens) and tokens[j + 1][0] == "id" and tokens[j + 2][1] == "(":
            j = skip_balanced(tokens, j + 2)
            continue
        return False
    return False


class TaskIndex:
    """What the whole tree declares: task functions by class, members' types.
    A free task function is seen from headers and from its own file."""

    def __init__(self, scans):
        self.tasks = set()
        self.free_tasks = {}  # name: files
        self.members = {}
        self.declared = set()
        for path, (tasks, members, declared, _) in scans.items():
            for cls, name in tasks:
                if cls is None:
                    self.free_tasks.setdefault(name, set()).add(path)
                else:
                    self.tasks.add((cls, name))
            self.declared |= declared
            for name, type_name in members.items():
                self.members.setdefault(name, type_name)
        self.by_name = {}
        for cls, name in self.tasks:
            self.by_name.setdefault(name, set()).add(cls)
        self.names = set(self.by_name) | set(self.free_tasks)

    def is_free_task(self, name, path):
        files = self.free_tasks.get(name, ())
        return path in files or any(not f.endswith((".cpp", ".cc", ".cxx")) for f in files)

    def unqualified(self, owner, name, path):
        """`name(...)` inside a member function (or class body) of owner."""
        if owner is not None and (owner, name) in self.declared:
            return (owner, name) in self.tasks
        return self.is_free_task(name, path)

    def through(self, receiver_type, name):
        """A call through an object whose type is known, or not (None)."""
        if name not in self.by_name or name in NOT_TASK_NAMES:
            return False
        if receiver_type is None:
            # Unknown receiver: only a name that no library type uses.
            return name not in LIBRARY_NAMES
        return (receiver_type, name) in self.tasks


def local_type(tokens, before, name):
    """The type of a local or parameter `Type name`, `Type *name`, `Type &name`
    declared before tokens[before]; None when not found or `auto`."""
    for k in range(before - 1, 0, -1):
        if tokens[k][1] != name or tokens[k + 1][1] not in (";", "=", "(", "{", ",", ")", ":"):
            continue
        j = k - 1
        while j >= 0 and tokens[j][1] in ("*", "&", "&&", "const", ">", ">>"):
            j -= 1
        if j >= 0 and tokens[j][0] == "id" and tokens[j][1] not in ("return", "co_await", "co_return", "auto", "case"):
            if j > 0 and tokens[j - 1][1] in (".", "->"):
                continue
            return tokens[j][1]
    return None


def receiver_type(tokens, start, name_index, member_types):
    """The type of the object in `obj->name(` / `obj.name(` when it is a
    member (m_x), a local or parameter, or `this`; None when unknown."""
    obj = tokens[name_index - 2]
    if obj[1] == "this":
        return "<this>"
    if obj[0] == "id" and name_index - 2 == start:  # the whole receiver is one name
        if obj[1] in member_types:
            return member_types[obj[1]]
        return local_type(tokens, start, obj[1])
    return None


def dropped_calls(path, tokens, owners, index):
    findings = []
    for i, (kind, value, line) in enumerate(tokens):
        if kind == "id" and value in index.names and i + 1 < len(tokens) and tokens[i + 1][1] == "(":
            if i > 0 and tokens[i - 1][1] in ("co_await", "co_return", "return", "co_yield"):
                continue
            start = postfix_start(tokens, i)
            if not (starts_statement(tokens, start) and ends_as_dropped(tokens, i + 1)):
                continue
            owner = owners[i]
            if start == i:  # unqualified: a member of the enclosing class or a free function
                dropped = index.unqualified(owner, value, path)
            elif tokens[i - 1][1] == "::":
                qualifier = tokens[i - 2][1]
                dropped = (qualifier, value) in index.tasks or (
                    qualifier not in {c for c, _ in index.declared} and index.is_free_task(value, path))
            else:
                known = receiver_type(tokens, start, i, index.members)
                if known == "<this>":
                    dropped = index.unqualified(owner, value, path)
                else:
                    dropped = index.through(known, value)
            if dropped:
                findings.append((line, value))
        elif (value == "QCoro" and i + 3 < len(tokens) and tokens[i + 1][1] == "::" and tokens[i + 2][1] == "connect"
              and tokens[i + 3][1] == "(" and starts_statement(tokens, i)):
            # A callback on a dropped task: the task is dropped all the same.
            findings.append((line, "QCoro::connect"))
        elif value == "[" and starts_statement(tokens, i):
            # [captures](params) -> QCoro::Task<...> { body }(args);
            j = skip_balanced(tokens, i)
            if j < len(tokens) and tokens[j][1] == "(":
                j = skip_balanced(tokens, j)
            while j < len(tokens) and tokens[j][1] in ("mutable", "noexcept", "const"):
                j += 1
            if j < len(tokens) and tokens[j][1] == "->":
                end = task_type_end(tokens, j + 1)
                if end is not None and end < len(tokens) and tokens[end][1] == "{":
                    body_end = skip_balanced(tokens, end)
                    if body_end < len(tokens) and tokens[body_end][1] == "(" and ends_as_dropped(tokens, body_end):
                        findings.append((line, "coroutine lambda"))
    return findings


def source_files(root, folders):
    for folder in folders:
        path = os.path.join(root, folder)
        if os.path.isfile(path):
            yield path
            continue
        for directory, _, files in os.walk(path):
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.join(directory, name)


def check_texts(texts):
    """texts: {name: source}. Returns [(name, line, call)]."""
    tokens = {name: tokenize(strip_comments_and_strings(text)) for name, text in texts.items()}
    scans = {name: scan_scopes(toks) for name, toks in tokens.items()}
    index = TaskIndex(scans)
    findings = []
    for name, toks in tokens.items():
        if name in ALLOWED_FILES:
            continue
        for line, call in dropped_calls(name, toks, scans[name][3], index):
            findings.append((name, line, call))
    return findings


def check_tree(root, folders):
    texts = {}
    for path in source_files(root, folders):
        with open(path, encoding="utf-8") as handle:
            texts[os.path.relpath(path, root)] = handle.read()
    return check_texts(texts)


SELF_TEST_HEADER = """
namespace tvr {
class Loader : public QObject {
public:
    QCoro::Task<void> load(int page);
    QCoro::Task<std::optional<QList<QPair<int, int>>>> fetchRows(QString code);
    static QCoro::Task<bool> confirm();
    void reset();
};
template <class T, int N>
T pick(T x) { return x; }
class Page : public QObject, public QQmlParserStatus {
public:
    QCoro::Task<void> refreshPage();
    void load(int page);
    void f();
    void componentComplete() override { load(1); }
private:
    Loader *m_loader = nullptr;
    QPointer<Loader> m_weak;
    QTimer *m_timer;
    Other m_other;
};
using QCoro::Task;
Task<void> refreshAll();
}
"""

# Each is the body of Page::f() in a source file beside the header.
SELF_TEST_ALLOWED = [
    "co_await m_loader->load(1);",
    'launchTask(m_loader->load(1), QStringLiteral("x"));',
    "launchTask(m_loader->fetchRows(code), name);",
    "auto pending = m_weak->fetchRows(code); co_await std::move(pending);",
    "const bool ok = co_await Loader::confirm();",
    "m_pending = refreshAll();",
    "load(1); m_loader->reset(); m_timer->start(); m_other.load(2);",
    "tasks.append(refreshPage());",
    "co_return co_await refreshPage();",
    "x = ok ? 1 : 2; load(3);",
    "auto run = [this]() -> QCoro::Task<void> { co_await refreshPage(); }; launchTask(run(), n);",
    "launchTask([](int x) -> QCoro::Task<void> { co_return; }(1), n);",
    "services()->loader()->reset(); model.load(1);",
    "QTimer::singleShot(0, this, [this] { load(1); });",
    "auto fetchRows = [&](int id) { order.append(id); }; fetchRows(1);",
]

SELF_TEST_REFUSED = [
    "refreshPage();",
    "this->refreshPage();",
    "m_loader->load(1);",
    "m_weak->fetchRows(code);",
    "Loader::confirm();",
    "tvr::refreshAll();",
    "services()->loader()->fetchRows(code);",
    "m_loader->load(1).then([](auto) {});",
    "if (ready) refreshPage();",
    "if (ready) load(1); else m_loader->load(2);",
    "for (int i = 0; i < 3; ++i) m_loader->load(i);",
    "switch (k) { case Kind::A: refreshPage(); break; default: refreshAll(); }",
    "QTimer::singleShot(0, this, [this] { refreshPage(); });",
    "[this]() -> QCoro::Task<void> { co_await refreshPage(); }();",
    "[](Loader *l) mutable -> QCoro::Task<void> { co_return; }(m_loader);",
    "QCoro::connect(m_loader->load(1), this, [](auto) {});",
]


def self_test():
    failures = []
    for snippet in SELF_TEST_ALLOWED:
        found = check_texts({"header.h": SELF_TEST_HEADER, "a.cpp": "void Page::f() { %s }" % snippet})
        if found:
            failures.append("refused but should pass: %r -> %s" % (snippet, found))
    for snippet in SELF_TEST_REFUSED:
        if not check_texts({"header.h": SELF_TEST_HEADER, "a.cpp": "void Page::f() { %s }" % snippet}):
            failures.append("passed but should be refused: %r" % snippet)
    # The task names come from other files, and line numbers survive comments and strings.
    found = check_texts({"header.h": SELF_TEST_HEADER,
                         "b.cpp": '/* a\n b */\nconst char *s = "refreshAll();";\n// refreshAll();\nvoid g() {\n    refreshAll();\n}\n'})
    if [(name, line) for name, line, _ in found] != [("b.cpp", 6)]:
        failures.append("files and lines: expected [('b.cpp', 6)], got %s" % found)
    # A constructor's brace initialisers do not end its class's scope.
    ctor = "Page::Page(Loader *l) : m_loader(std::move(l)), m_timer{new QTimer(this)} {\n refreshPage();\n load(1);\n}\n"
    found = check_texts({"header.h": SELF_TEST_HEADER, "c.cpp": ctor})
    if [(name, line) for name, line, _ in found] != [("c.cpp", 2)]:
        failures.append("constructor: expected [('c.cpp', 2)], got %s" % found)
    # The launcher's own dropped lambda is the one exemption.
    launcher = "void launchTask() { [](int) -> QCoro::Task<void> { co_return; }(1); }"
    if check_texts({ALLOWED_FILES.copy().pop(): launcher}):
        failures.append("the launcher's own lambda was refused")
    if not check_texts({"other.h": launcher}):
        failures.append("a dropped lambda outside the launcher passed")
    total = len(SELF_TEST_ALLOWED) + len(SELF_TEST_REFUSED) + 4
    for failure in failures:
        print(failure)
    print("%d passed, %d failed" % (total - len(failures), len(failures)))
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = argv[1]
    folders = argv[2:] or DEFAULT_FOLDERS
    findings = check_tree(root, folders)
    for name, line, call in findings:
        print("%s:%d: the task of %s() is dropped" % (name, line, call))
    if findings:
        print("%d task(s) started and dropped: await them, keep them, or start them through "
              "launchTask (common/task_launcher.h) so an escaped exception is reported." % len(findings))
        return 1
    print("tasks: none started and dropped outside launchTask in %s" % ", ".join(folders))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
