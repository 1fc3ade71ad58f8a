#!/usr/bin/env python3
"""Fails on a co_await that builds a temporary other than the awaitable, and on
a coroutine's braced default argument, which builds one out of sight.

g++ 12 mishandles temporaries built inside a co_await operand: an aggregate
initialised there ({...} or T{...}) that holds a member with a destructor
(QString, std::optional<QString>) is destroyed twice and, when passed by
reference, read after its destruction. Other forms (implicit conversions,
constructor calls, nested calls) came out right in our reproductions, but the
compiler's handling of coroutine temporaries has failed in several ways, so
the rule is kept simple and conservative: name every value before co_await.

Allowed operand forms (a text rule, no types known):
  co_await name                        a named awaitable (a.b, a->b, a::b, this->x)
  co_await std::move(name)             (or std::move(*name))
  co_await (allowed operand)
  co_await path.f(arg, ...)            the object expression is a name path and
                                       every argument is simple:
    simple argument: a name path, this, *this, *name, &name, std::move(name),
                     std::move(*name),
                     a number (optionally signed), true, false, nullptr
Anything else is reported: braces, string or character literals, string
macros (QStringLiteral, u"..."), nested calls in the object expression or in
the arguments, operators that build values, lambdas, casts.

The co_await also makes a statement of its own, since an aggregate built
beside it in the same full-expression (`f({a, b}), co_await t`) is destroyed
twice as well:
  co_await x;   co_return co_await x;   T name = co_await x;   a.b = co_await x;
  if ([!]co_await x)   while ([!]co_await x)
each possibly after if/while/for/switch (...), else, do, case X: or default:.
Its result is named first and used in a statement after it.

A coroutine's braced default argument is refused for the same reason: a
call that leaves the parameter out builds the default inside the co_await
operand (`co_await nav->pushPage(page)` with `AppRouteSettings settings = {}`
or `= {name, arguments}`), where it is destroyed twice. A declaration returning
Task<...> may not give a parameter a default `= {...}` or `= T{...}` unless its
type is a library class (std::..., Q...; aliases of such types defined in the
checked folders count too), whose constructors came out right; an aggregate of
ours takes an overload without the parameter, or a named default
(`= kNoRouteSettings`).

Limits (no types are known): an implicit conversion of a named argument to a
parameter's type (a const char * name passed as QString) and a by-value
parameter copied from a name both pass; both came out right under g++ 12.2.
A co_await inside a macro body is not read.

Usage: check_co_await_temporaries.py <repository root> [folders or files...]
       check_co_await_temporaries.py --self-test
Without folders it checks src, tests, tools and bench.
"""

import os
import re
import sys

DEFAULT_FOLDERS = ("src", "tests", "tools", "bench")
EXTENSIONS = (".cpp", ".h", ".hpp", ".cc", ".cxx", ".hxx", ".ipp", ".inl")

TOKEN_RE = re.compile(
    r"""
    (?P<ws>\s+)
  | (?P<str>\x00S\d+\x00)
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<id>[A-Za-z_]\w*)
  | (?P<punct>::|->\*?|\.\*|\+\+|--|<<=?|>>=?|<=>|[<>!=]=|&&|\|\||[-+*/%&|^]=|\.\.\.|[^\s\w])
    """,
    re.VERBOSE,
)

RAW_PREFIX_RE = re.compile(r"(?<![A-Za-z0-9_])(?:u8|u|U|L)?R$")


def strip_comments_and_strings(text):
    """Comments become spaces; each string or character literal becomes one
    placeholder token. Newlines are kept so line numbers stay right."""
    out = []
    i = 0
    n = len(text)
    literal_index = 0
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
            continue
        if c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        if c == '"' or c == "'":
            # A raw string: R"delim( ... )delim", possibly with an encoding prefix.
            if c == '"' and RAW_PREFIX_RE.search(text, max(0, i - 4), i):
                k = text.find("(", i)
                delim = text[i + 1:k]
                end = text.find(")" + delim + '"', k)
                end = n if end < 0 else end + len(delim) + 2
            else:
                # A digit separator (1'000) is not a character literal.
                if c == "'" and i > 0 and text[i - 1].isalnum() and not re.search(r"(?:\b(?:u8|u|U|L))$", text[max(0, i - 2):i]):
                    out.append(" ")
                    i += 1
                    continue
                end = i + 1
                while end < n and text[end] != c:
                    if text[end] == "\\":
                        end += 1
                    elif text[end] == "\n":
                        break
                    end += 1
                end = min(end + 1, n)
            newlines = text.count("\n", i, end)
            out.append("\x00S%d\x00" % literal_index + "\n" * newlines)
            literal_index += 1
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out)


def tokenize(text):
    tokens = []  # (kind, value, line)
    line = 1
    for m in TOKEN_RE.finditer(text):
        kind = m.lastgroup
        value = m.group()
        if kind == "ws":
            line += value.count("\n")
            continue
        tokens.append((kind, value, line))
        line += value.count("\n")
    # A preprocessor line is skipped (a co_await inside a macro body is not checked).
    return tokens


CLOSING = {"(": ")", "[": "]", "{": "}"}


def skip_balanced(tokens, i):
    """tokens[i] opens a bracket; returns the index after its match."""
    depth = 0
    while i < len(tokens):
        v = tokens[i][1]
        if v in ("(", "[", "{"):
            depth += 1
        elif v in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def skip_template_args(tokens, i):
    """tokens[i] is '<' after a name. Returns the index after the matching '>'
    when it reads as a template argument list, else None."""
    depth = 0
    j = i
    while j < len(tokens):
        v = tokens[j][1]
        if v == "<":
            depth += 1
        elif v == ">":
            depth -= 1
            if depth == 0:
                return j + 1
        elif v == ">>":
            depth -= 2
            if depth <= 0:
                return j + 1
        elif v in ("(", "[", "{"):
            j = skip_balanced(tokens, j)
            continue
        elif v in (";", ")", "]", "}", "&&", "||"):
            return None
        j += 1
    return None


class Operand:
    """What follows co_await, read as a postfix expression."""

    def __init__(self, start, end, problems):
        self.start = start
        self.end = end
        self.problems = problems


def parse_name_path(tokens, i):
    """A name path: [::] id (:: id)* [template args] (('.'|'->') id [template args])*,
    starting with an id or 'this'. Returns the index after it, or None."""
    j = i
    if j < len(tokens) and tokens[j][1] == "::":
        j += 1
    if j >= len(tokens) or tokens[j][0] != "id":
        return None
    j += 1
    while j < len(tokens):
        v = tokens[j][1]
        if v in ("::", ".", "->") and j + 1 < len(tokens) and tokens[j + 1][0] == "id":
            j += 2
            continue
        if v == "<":
            after = skip_template_args(tokens, j)
            if after is not None and after < len(tokens) and tokens[after][1] in ("(", "::", ".", "->", ")", ",", ";"):
                j = after
                continue
        break
    return j


def is_simple_argument(tokens, start, end):
    """One call argument tokens[start:end]: a value that builds no temporary."""
    toks = tokens[start:end]
    vals = [t[1] for t in toks]
    if not toks:
        return False
    if len(toks) == 1 and (toks[0][0] == "num" or vals[0] in ("true", "false", "nullptr", "this")):
        return True
    if len(toks) == 2 and vals[0] in ("-", "+") and toks[1][0] == "num":
        return True
    if vals == ["*", "this"]:
        return True
    body_start = start
    if vals[0] in ("*", "&"):
        body_start = start + 1
    elif vals[:4] == ["std", "::", "move", "("] and vals[-1] == ")":
        return is_moved_name(tokens, start + 4, end - 1)
    return is_name_path(tokens, body_start, end)


def is_moved_name(tokens, start, end):
    """What std::move may take: a name path or *name (an lvalue, no temporary)."""
    if start < end and tokens[start][1] == "*":
        start += 1
    return is_name_path(tokens, start, end)


def is_name_path(tokens, start, end):
    if start >= end:
        return False
    first = start
    if tokens[first][1] == "this":
        if end == first + 1:
            return True
        if tokens[first + 1][1] != "->":
            return False
        first += 2
    after = parse_name_path(tokens, first)
    return after == end


def split_arguments(tokens, open_index, close_index):
    """Comma-separated arguments between tokens[open_index] '(' and its match."""
    args = []
    start = open_index + 1
    j = start
    while j < close_index:
        v = tokens[j][1]
        if v in ("(", "[", "{"):
            j = skip_balanced(tokens, j)
            continue
        if v == "<":
            after = skip_template_args(tokens, j)
            if after is not None and after <= close_index:
                j = after
                continue
        if v == ",":
            args.append((start, j))
            start = j + 1
        j += 1
    if start < close_index:
        args.append((start, close_index))
    return args


def check_operand(tokens, i):
    """tokens[i] is the first token after co_await. Returns (end, problems)."""
    problems = []
    if i >= len(tokens):
        return i, ["nothing after co_await"]
    v = tokens[i][1]
    if v == "(":
        close = skip_balanced(tokens, i)
        end, inner = check_operand(tokens, i + 1)
        if end != close - 1:
            problems.append("parenthesised operand is not a plain awaitable or call")
        return close, problems + inner
    if v in ("*", "&", "!", "-", "+", "~", "co_await"):
        return i + 1, ["operator '%s' before the awaitable" % v]
    if v == "[":
        return i + 1, ["a lambda or brackets in the operand"]
    if tokens[i][0] == "str":
        return i + 1, ["a string literal"]
    # The object expression: a name path, or this.
    j = i
    if v == "this":
        j = i + 1
        if j < len(tokens) and tokens[j][1] == "->":
            after = parse_name_path(tokens, j + 1)
            if after is None:
                return j, ["cannot read the operand"]
            j = after
    else:
        after = parse_name_path(tokens, i)
        if after is None:
            return i + 1, ["cannot read the operand ('%s')" % v]
        j = after
    calls = 0
    while j < len(tokens):
        v = tokens[j][1]
        if v == "(":
            close = skip_balanced(tokens, j)
            callee = [t[1] for t in tokens[i:j]]
            if calls > 0:
                problems.append("a call on the result of a call (a temporary object)")
            if callee[-3:] == ["std", "::", "move"] and len(callee) == 3:
                if not is_moved_name(tokens, j + 1, close - 1):
                    problems.append("std::move of something other than a name")
            else:
                for a_start, a_end in split_arguments(tokens, j, close - 1):
                    if not is_simple_argument(tokens, a_start, a_end):
                        text = " ".join(t[1] for t in tokens[a_start:a_end])
                        problems.append("argument '%s' is not a name, constant or std::move(name)" % shorten(text))
            calls += 1
            j = close
            continue
        if v in (".", "->") and j + 1 < len(tokens) and tokens[j + 1][0] == "id":
            after = parse_name_path(tokens, j + 1)
            j = after
            continue
        if v == "{":
            problems.append("a braced temporary")
            j = skip_balanced(tokens, j)
            continue
        if v == "[":
            problems.append("subscript in the operand")
            j = skip_balanced(tokens, j)
            continue
        if tokens[j][0] == "str":
            problems.append("a string literal")
            j += 1
            continue
        break
    return j, problems


DECLARATOR_TOKENS = {"::", "<", ">", ">>", ",", "*", "&", "&&", ".", "->", "[", "]"}


def check_statement(tokens, i, end):
    """The co_await at tokens[i] (operand up to `end`) must make a statement of
    its own: `co_await x;`, `co_return co_await x;`, `T name = co_await x;`,
    `name = co_await x;` or the condition `if/while ([!]co_await x)`. Any other
    value in the same full-expression would be a temporary beside the await."""
    j = i - 1
    depth = 0
    open_paren = None
    while j >= 0:
        v = tokens[j][1]
        if v in (")", "]"):
            depth += 1
        elif v in ("(", "["):
            if depth == 0:
                if v == "(":
                    open_paren = j
                else:
                    return ["co_await inside brackets"]
                break
            depth -= 1
        elif depth == 0 and v in (";", "{", "}"):
            break
        j -= 1
    if open_paren is not None:
        keyword = tokens[open_paren - 1][1] if open_paren > 0 else ""
        between = [t[1] for t in tokens[open_paren + 1:i]]
        closes = end < len(tokens) and tokens[end][1] == ")" and skip_balanced(tokens, open_paren) == end + 1
        if keyword in ("if", "while") and between in ([], ["!"]) and closes:
            return []
        return ["co_await inside a larger expression (name its result first)"]
    # Control headers before the statement: else, do, case X:, default:,
    # if/while/for/switch (...).
    k = j + 1
    while k < i:
        v = tokens[k][1]
        if v in ("else", "do"):
            k += 1
        elif v == "default" and k + 1 < i and tokens[k + 1][1] == ":":
            k += 2
        elif v == "case":
            colon = next((m for m in range(k, i) if tokens[m][1] == ":"), None)
            if colon is None:
                break
            k = colon + 1
        elif v in ("if", "while", "for", "switch"):
            m = k + 1
            if m < i and tokens[m][1] == "constexpr":
                m += 1
            if m >= i or tokens[m][1] != "(":
                break
            k = skip_balanced(tokens, m)
        else:
            break
    prefix = tokens[k:i]
    values = [t[1] for t in prefix]
    problems = []
    if end >= len(tokens) or tokens[end][1] != ";":
        problems.append("co_await inside a larger expression (name its result first)")
    if values in ([], ["co_return"]):
        return problems
    if values[-1] == "=" and all(t[0] == "id" or t[1] in DECLARATOR_TOKENS for t in prefix[:-1]) and len(values) > 1:
        return problems
    return problems + ["co_await inside a larger expression (name its result first)"]


BUILTIN_TYPES = {"bool", "char", "char16_t", "char32_t", "wchar_t", "short", "int", "long", "signed",
                 "unsigned", "float", "double", "auto", "size_t", "qint64", "quint64", "qsizetype", "qreal"}
TYPE_QUALIFIERS = {"const", "volatile", "typename", "struct", "class", "enum", "::"}


def collect_aliases(tokens, aliases):
    """`using Name = type;` and `typedef type Name;`: name -> the type's tokens."""
    for i, tok in enumerate(tokens):
        if tok[1] == "using" and i + 2 < len(tokens) and tokens[i + 1][0] == "id" and tokens[i + 2][1] == "=":
            end = next((j for j in range(i + 3, len(tokens)) if tokens[j][1] == ";"), len(tokens))
            aliases.setdefault(tokens[i + 1][1], tokens[i + 3:end])
        elif tok[1] == "typedef":
            end = next((j for j in range(i + 1, len(tokens)) if tokens[j][1] == ";"), len(tokens))
            if end - 1 > i + 1 and tokens[end - 1][0] == "id":
                aliases.setdefault(tokens[end - 1][1], tokens[i + 1:end - 1])


def is_library_type(type_tokens, aliases, seen=()):
    """Whether a parameter's type is a std:: or Qt class (or a builtin), read
    through the aliases; anything else may be an aggregate of ours."""
    values = [t[1] for t in type_tokens if t[1] not in TYPE_QUALIFIERS]
    if not values:
        return False
    first = values[0]
    if first == "std" or re.match(r"Q[A-Z]", first) or first in BUILTIN_TYPES:
        return True
    # A (qualified) name, maybe a reference or pointer: follow an alias.
    names = [v for v in values if v not in ("&", "&&", "*")]
    if all(v == "::" or re.match(r"[A-Za-z_]\w*$", v) for v in names):
        last = names[-1]
        if last in aliases and last not in seen:
            return is_library_type(aliases[last], aliases, seen + (last,))
    return False


def is_braced_default(tokens, start, end):
    """tokens[start:end] is `{...}` or `T{...}` (T a name path)."""
    if start >= end:
        return False
    if tokens[start][1] == "{":
        return True
    after = parse_name_path(tokens, start)
    return after is not None and after < end and tokens[after][1] == "{"


def check_coroutine_defaults(tokens, aliases):
    """Returns [(line, message)] for the braced default arguments of declarations returning Task<...>."""
    findings = []
    for i, tok in enumerate(tokens):
        if tok[1] != "Task" or i + 1 >= len(tokens) or tokens[i + 1][1] != "<":
            continue
        after = skip_template_args(tokens, i + 1)
        if after is None or after >= len(tokens) or tokens[after][0] != "id":
            continue
        name_end = parse_name_path(tokens, after)
        if name_end is None or name_end >= len(tokens) or tokens[name_end][1] != "(":
            continue
        close = skip_balanced(tokens, name_end) - 1
        for p_start, p_end in split_arguments(tokens, name_end, close):
            equals = next((j for j in range(p_start, p_end) if tokens[j][1] == "="), None)
            if equals is None or not is_braced_default(tokens, equals + 1, p_end):
                continue
            declarator = tokens[p_start:equals]
            named = len(declarator) > 1 and declarator[-1][0] == "id" and declarator[-2][1] != "::"
            type_tokens = declarator[:-1] if named else declarator
            if is_library_type(type_tokens, aliases):
                continue
            text = " ".join(t[1] for t in tokens[p_start:p_end])
            findings.append((tokens[p_start][2],
                             "braced default argument of a coroutine: '%s' (an overload without it, "
                             "or a named default)" % shorten(text)))
    return findings


def shorten(text, limit=60):
    text = re.sub(r"\x00S\d+\x00", '"…"', text)
    return text if len(text) <= limit else text[: limit - 1] + "…"


def file_tokens(text):
    cleaned = strip_comments_and_strings(text)
    # Preprocessor lines (with continuations) are left out.
    cleaned = re.sub(r"(?m)^[ \t]*#(?:[^\n\\]|\\.|\\\n)*", lambda m: "\n" * m.group().count("\n"), cleaned)
    return tokenize(cleaned)


def check_text(text):
    """Returns [(line, message)] for the offending co_await expressions and
    coroutine defaults of one file, with the type aliases it defines."""
    tokens = file_tokens(text)
    aliases = {}
    collect_aliases(tokens, aliases)
    return check_tokens(tokens, aliases)


def check_tokens(tokens, aliases):
    findings = check_coroutine_defaults(tokens, aliases)
    for i, tok in enumerate(tokens):
        if tok[1] != "co_await":
            continue
        end, problems = check_operand(tokens, i + 1)
        problems += check_statement(tokens, i, end)
        if problems:
            snippet = " ".join(t[1] for t in tokens[i:min(end, i + 24)])
            findings.append((tok[2], "%s: %s" % ("; ".join(dict.fromkeys(problems)), shorten(snippet, 100))))
    return findings


def check_tree(root, folders):
    texts = {}
    for folder in folders:
        base = os.path.join(root, folder)
        if os.path.isfile(base):
            walk = [(os.path.dirname(base), [], [os.path.basename(base)])]
        elif os.path.isdir(base):
            walk = os.walk(base)
        else:
            continue
        for dirpath, dirnames, filenames in walk:
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if not name.endswith(EXTENSIONS):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    texts[os.path.relpath(path, root)] = f.read()
    return check_texts(texts)


def check_texts(texts):
    """Checks files given as {path: text}; aliases are read from all of them."""
    tokens = {path: file_tokens(text) for path, text in texts.items()
              if "co_await" in text or "Task<" in text or "using" in text or "typedef" in text}
    aliases = {}
    for file in tokens.values():
        collect_aliases(file, aliases)
    findings = []
    for path, text in texts.items():
        if "co_await" not in text and "Task<" not in text:
            continue
        for line, message in check_tokens(tokens[path], aliases):
            findings.append("%s:%d: %s" % (path, line, message))
    return findings


SELF_TEST_ALLOWED = [
    "co_await task;",
    "co_await std::move(loading);",
    "const HttpResult r = co_await std::move(pending);",
    "co_await persist();",
    "co_await AuthManager::clearAuth();",
    "co_await self->m_viewModel->updateWorkbenchMaterialQuery(std::move(update));",
    "co_await m_repository->uploadFile(input);",
    "co_await fetch(true, revision);",
    "co_await load(-1, nullptr, *this, this, &state, Kind::First);",
    "co_await this->reload(m_generation);",
    "co_return co_await never;",
    "co_await (pending);",
    "co_await QCoro::sleepFor(delay);",
    "co_await run<Json>(std::move(request));",
    "co_await a.b.c->d(e.f, g::h);",
    "// co_await f({a, b});\nco_await g(x);",
    'const char *s = "co_await f({a})"; co_await g(x);',
    "if (x < y) co_await f(x);",
    "if (a && b(c))\n    co_await fetch(*m_selected, true, generation);",
    "for (const auto &x : xs) co_await f(x);",
    "if (ok) value = co_await std::move(pending);",
    "co_await std::move(*statsCall);",
    "const std::optional<QList<int>> points = co_await std::move(fetching);",
    "std::optional<QList<QList<int>>> p = co_await std::move(fetching);",
    "const auto [ok, text] = co_await std::move(reading);",
    "if (!co_await std::move(asking)) return;",
    "while (co_await next(cursor)) {}",
    "m_state.value = co_await std::move(loading);",
    "auto run = [&]() -> QCoro::Task<void> { result = co_await f.navigation.push(location); };",
    "if (x) co_await f(x); else co_await g(y);",
    "switch (k) { case Kind::A: co_await f(x); break; default: co_await g(y); }",
    "co_await g(std::move(*queued), &Gate::opened);",
    # Coroutine parameters: an overload without the aggregate, a named default,
    # library classes (directly or through an alias), functions that are not coroutines.
    "QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings settings);\n"
    "QCoro::Task<QVariant> pushPage(AppPage page) { return pushPage(page, AppRouteSettings{}); }",
    "virtual QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings settings = kNoRouteSettings) = 0;",
    "QCoro::Task<void> load(QString keywords = {}, const QVariant &extra = {}, std::optional<int> tab = {},\n"
    "                       QPointer<QObject> context = {}, int limit = 3, bool force = false);",
    "using HttpRequestFunction = std::function<void(int)>;\n"
    "static QCoro::Task<QString> resolve(QString address, HttpRequestFunction request = {});",
    "std::function<QCoro::Task<void>(Settings)> run = {};",
    "void go(const QString &location, AppRouteSettings settings = {});",
    "QCoro::Task<void> loading = open(id, Settings{});",
]

SELF_TEST_REFUSED = [
    "co_await m_viewModel->update({type, page, std::nullopt, std::nullopt});",
    "co_await update(Update{type, page});",
    "co_await show(QStringLiteral(\"x\"));",
    'co_await show("text");',
    "co_await show(u\"text\"_s);",
    "co_await load(makeQuery());",
    "co_await qCoro(reply).waitForFinished(timeout);",
    "co_await makeObject().run();",
    "co_await store().remove(key);",
    "co_await load(a + b);",
    "co_await load(QString(name));",
    "co_await load(std::move(make()));",
    "co_await QCoro::sleepFor(std::chrono::milliseconds(20));",
    "co_await [x]() -> Task<> { co_return; }();",
    "co_await load(x ? a : b);",
    "co_await load(static_cast<int>(x));",
    "co_await load(R\"(raw)\");",
    "co_await load(items[0]);",
    "co_await load(!flag);",
    "body = (co_await fetchText(address)).trimmed();",
    "sink({a, b}), co_await useResult();",
    "s->cards << co_await std::move(task);",
    "const QString s = prefix + co_await std::move(task);",
    "use(co_await std::move(task));",
    "if (co_await std::move(task) && ready()) return;",
    "x = f(y) + co_await std::move(task);",
    "co_return co_await select(std::move(item)) == Outcome::Switched;",
    "co_return Result::from(co_await future);",
    "if (ready) co_return QString(co_await std::move(task));",
    "virtual QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings settings = {}) = 0;",
    "QCoro::Task<void> openReport(AppNavigation *navigation, QString reportId,\n"
    "                             DirectReportOpening direct = DirectReportOpening{nullptr});",
    "QCoro::Task<> show(int id, const tvr::Settings &settings = {name, arguments});",
    "QCoro::Task<int> Page::f(int x, Rules rules = {}) { co_return x; }",
]


def self_test():
    failures = []
    for snippet in SELF_TEST_ALLOWED:
        found = check_text(snippet)
        if found:
            failures.append("refused but should pass: %r -> %s" % (snippet, found))
    for snippet in SELF_TEST_REFUSED:
        if not check_text(snippet):
            failures.append("passed but should be refused: %r" % snippet)
    # Line numbers survive comments, strings and preprocessor lines.
    text = '/* a\n b */\n#define X \\\n  y\nconst char *s = "x";\nco_await f({a});\n'
    lines = [line for line, _ in check_text(text)]
    if lines != [6]:
        failures.append("line numbers: expected [6], got %s" % lines)
    for failure in failures:
        print(failure)
    print("%d passed, %d failed" % (len(SELF_TEST_ALLOWED) + len(SELF_TEST_REFUSED) + 1 - len(failures), len(failures)))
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
    for finding in findings:
        print(finding)
    if findings:
        print("%d co_await expression(s) or coroutine default(s) build a temporary beside the awaitable: "
              "name each value in a local before co_await, and its result after; give a coroutine an "
              "overload or a named default in place of a braced one (g++ 12 mishandles such temporaries)."
              % len(findings))
        return 1
    print("co_await expressions: no temporaries beside the awaitable in %s" % ", ".join(folders))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
