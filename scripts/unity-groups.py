#!/usr/bin/env python3
"""Sorts the sources of each target into unity batches whose files cannot change each other's meaning.

A unity build compiles several source files as one: what one file declares for itself alone (names
in an anonymous namespace, static functions and variables, classes and aliases defined in the
source file, namespace-scope constants, file-level using-declarations and using-directives, macros
left defined) is then seen by the files after it. Two such names that collide may still compile,
with the later file silently calling the earlier file's overload. So two files go into one batch
only when:
  - no file-local name of one is declared file-locally by the other too, or by a project header
    the other includes (directly or through other headers);
  - no macro one leaves defined is a word of the other;
  - both have the same file-level using-directives.
A file that defines a macro before its first #include (to configure a header) is compiled alone.

  unity-groups.py --size N --manifest FILE --output FILE.cmake
      FILE lists "target<TAB>SOURCES entry<TAB>its absolute path" lines; the output sets the
      UNITY_GROUP of each source (or SKIP_UNITY_BUILD_INCLUSION), orders the target's sources,
      and records the batches in FILE.cmake.json for the check below.
  unity-groups.py --check FILE.cmake.json
      Reads the sources again and lists every pair of files of one batch that now collide (exit 1),
      so that a name added after the batches were made is caught.
  unity-groups.py --self-test
      Checks the scanner on pairs of small sources.
  unity-groups.py --report target-sources...
      Lists the file-local names that appear in more than one of the given files.
"""

import argparse
import json
import os
import re
import sys
from collections import defaultdict

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
TOKEN = re.compile(r"[A-Za-z_][A-Za-z0-9_]*|::|->|[{}()\[\];=<>,:*&~#]|\S")
KEYWORDS = {"static_assert", "alignas", "decltype", "sizeof", "operator", "return", "namespace"}
MACRO = re.compile(r"[A-Z][A-Z0-9_]+")
TYPE_KEYS = {"class", "struct", "union", "enum"}
SPECIFIERS = {"static", "inline", "constexpr", "const", "consteval", "constinit", "extern",
              "thread_local", "volatile", "mutable", "unsigned", "signed", "typename", "virtual",
              "explicit", "friend", "noexcept", "override", "final"}


def digit_separator(text, i):
    """Whether the quote at i separates digits (1'000, 0xFF'FF) rather than opening a character."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "'."):
        j -= 1
    return j < i and text[j].isdigit()


def strip_comments_and_literals(text):
    """Replaces comments, string and character literals by spaces, keeping the lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")
                                                             or text[i - 1] in "uUL8"):
            k = text.find("(", i + 2)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k + 1)
            j = n if j < 0 else j + len(delim)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or (c == "'" and not digit_separator(text, i)):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


class FileFacts:
    def __init__(self, path):
        self.path = path
        self.names = {}           # file-local names: what each stands for (the file, or a using's target)
        self.macros = set()       # macros left defined at the end
        self.directives = set()   # file-level using-directives
        self.words = set()        # every identifier of the file
        self.alone = False        # defines a macro before its first #include
        self.includes = []        # the project headers it includes ("...")
        self.header_names = set() # names the project headers it reaches declare


def scan(path):
    facts = FileFacts(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    facts.includes = re.findall(r'^\s*#\s*include\s*"([^"]+)"', raw, re.M)
    text = strip_comments_and_literals(raw)
    text = text.replace("\\\n", " ")
    code_lines = []
    seen_include = False
    for line in text.split("\n"):
        s = line.strip()
        if s.startswith("#"):
            d = s[1:].strip()
            m = re.match(r"(define|undef|include)\s*([A-Za-z_][A-Za-z0-9_]*)?", d)
            if m and m.group(1) == "include":
                seen_include = True

            elif m and m.group(1) == "define" and m.group(2):
                facts.macros.add(m.group(2))
                if not seen_include:
                    facts.alone = True
            elif m and m.group(1) == "undef" and m.group(2):
                facts.macros.discard(m.group(2))
            code_lines.append("")
        else:
            code_lines.append(line)
    code = "\n".join(code_lines)
    facts.words = set(IDENT.findall(code))
    tokens = TOKEN.findall(code)
    walk(tokens, facts)
    return facts


def skip_angles(tokens, i):
    """From a '<' at i, the index after its matching '>'."""
    depth = 0
    while i < len(tokens):
        t = tokens[i]
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif t in ("{", ";"):
            return i
        i += 1
    return i


def without_heads(stmt):
    """The declaration without its template<...> heads and [[attributes]]."""
    toks = list(stmt)
    # template<...> heads and attributes
    while toks and toks[0] == "template":
        k = skip_angles(toks, 1)
        toks = toks[k:]
    while toks and toks[0] == "[" and len(toks) > 1 and toks[1] == "[":
        k = 2
        while k < len(toks) and not (toks[k] == "]" and k + 1 < len(toks) and toks[k + 1] == "]"):
            k += 1
        toks = toks[k + 2:]
    return toks


def declared_name(stmt):
    """The name a namespace-scope declaration introduces, with whether it is a type, or None."""
    toks = without_heads(stmt)
    if not toks:
        return None
    if toks[0] == "using":
        if len(toks) > 2 and toks[1] == "namespace":
            return None
        if len(toks) > 2 and IDENT.fullmatch(toks[1]) and toks[2] == "=":
            return (toks[1], True)
        # using-declaration: the last name, standing for what it names
        if toks[-1] != "::" and IDENT.fullmatch(toks[-1]) and "::" in toks:
            return (toks[-1], "".join(toks[1:]))
        return None
    if toks[0] == "typedef":
        # typedef ... Name;   typedef ret (*Name)(...);
        body = toks[1:]
        if "(" in body and len(body) > body.index("(") + 2 and body[body.index("(") + 1] == "*":
            k = body.index("(") + 2
            if IDENT.fullmatch(body[k]):
                return (body[k], True)
        idents = [t for t in body if IDENT.fullmatch(t)]
        return (idents[-1], True) if idents else None
    for k, t in enumerate(toks):
        if t in TYPE_KEYS:
            # class/struct/enum head: the name after the key (and 'class' of an enum class),
            # a definition only when nothing but bases follow the name
            j = k + 1
            if j < len(toks) and toks[j] in ("class", "struct"):
                j += 1
            while j < len(toks) and toks[j] in ("alignas",) :
                j += 1
            if j < len(toks) and toks[j] == "[":
                while j < len(toks) and toks[j] != "]":
                    j += 1
                j += 2
            if j < len(toks) and IDENT.fullmatch(toks[j]):
                name = toks[j]
                rest = toks[j + 1:]
                if rest and rest[0] in ("<", "::"):
                    return None   # a specialisation or a nested class defined out of line
                if not rest or rest[0] in (":", "final", "{"):
                    return (name, True)
                # "struct X *p = ..." : a variable of an elaborated type
                break
            if j < len(toks) and toks[j] in ("{",):
                return None
            break
        if t in ("(", "="):
            break
    # a function or a variable: the identifier before the first top-level '(' , '=', '{', '[' or ';'
    depth = 0
    prev = None
    prevprev = None
    end = None
    for t in toks:
        if t == "<":
            depth += 1
        elif t == ">" and depth:
            depth -= 1
        elif depth == 0 and t in ("(", "=", "{", "[", ";", ":"):
            end = t
            break
        prevprev, prev = prev, t
    if prev is None or not IDENT.fullmatch(prev) or prev in SPECIFIERS or prev in KEYWORDS:
        return None
    if prevprev in ("::", "operator", "~"):
        return None    # Class::member, operators, destructors
    if end == "(" and MACRO.fullmatch(prev):
        return None    # a macro's invocation (TEST, Q_DECLARE_METATYPE...)
    return (prev, False)


def further_declarators(stmt):
    """The names after the first of a declaration of several: int a = 1, b = 2, c(3);"""
    names = []
    depth = 0
    angle = 0
    in_init = False
    expect_name = False
    for t in stmt:
        if t in ("(", "{", "["):
            depth += 1
        elif t in (")", "}", "]"):
            depth -= 1
        elif depth == 0 and not in_init and t == "<":
            angle += 1
        elif depth == 0 and not in_init and t == ">" and angle:
            angle -= 1
        elif depth == 0 and angle == 0 and t == "=":
            in_init = True
        elif depth == 0 and angle == 0 and t == ",":
            in_init = False
            expect_name = True
            continue
        if expect_name and depth == 0 and IDENT.fullmatch(t):
            names.append(t)
            expect_name = False
        elif expect_name and t not in ("*", "&", "&&", "const"):
            expect_name = False
    return names


def after_braces(tokens, i):
    """The index after the brace that closes the one at i."""
    depth = 0
    while i < len(tokens):
        if tokens[i] == "{":
            depth += 1
        elif tokens[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def walk(tokens, facts):
    """Follows the braces: declarations directly in namespaces are candidates for file-local names."""
    # stack of scope kinds: 'ns', 'anon', 'extern', 'class', 'block'
    stack = []
    stmt = []
    i, n = 0, len(tokens)
    paren = 0

    def at_namespace_scope():
        return all(s in ("ns", "anon", "extern") for s in stack)

    def record(stmt_tokens):
        if not at_namespace_scope() or not stmt_tokens:
            return
        if stmt_tokens[:2] == ["using", "namespace"]:
            facts.directives.add("".join(stmt_tokens[2:]))
            return
        got = declared_name(stmt_tokens)
        if not got:
            return
        name, is_type = got
        if isinstance(is_type, str):
            facts.names[name] = is_type
            return
        anonymous = "anon" in stack
        head = []
        for t in stmt_tokens:
            if t in ("(", "=", "{"):
                break
            head.append(t)
        local = (anonymous or is_type or "static" in head or "constexpr" in head
                 or ("const" in head and "extern" not in head and "*" not in head)
                 or stmt_tokens[0] == "using")
        if local and not ("inline" in head and not anonymous and "static" not in head):
            facts.names[name] = facts.path
            for more in ([] if is_type else further_declarators(stmt_tokens)):
                facts.names[more] = facts.path

    while i < n:
        t = tokens[i]
        if t == "(":
            paren += 1
            stmt.append(t)
        elif t == ")":
            paren = max(0, paren - 1)
            stmt.append(t)
            # a macro's invocation with no ';' after it (IMPLEMENT_DYNAMIC(...)) ends there
            if (paren == 0 and len(stmt) > 1 and stmt[1] == "(" and MACRO.fullmatch(stmt[0])
                    and i + 1 < n and tokens[i + 1] not in ("{", ";", ":", "noexcept", "->", "override")):
                stmt = []
        elif t == ";" and paren == 0:
            record(stmt)
            stmt = []
        elif t == "{":
            if paren:
                # a lambda or braced initialiser inside parentheses: skip to its end
                i = after_braces(tokens, i)
                stmt.append("{}")
                continue
            kind = "block"
            if stmt and stmt[0] == "namespace":
                kind = "anon" if len(stmt) == 1 else "ns"
            elif stmt and stmt[0] == "inline" and len(stmt) > 1 and stmt[1] == "namespace":
                kind = "ns"
            elif stmt and stmt[0] == "extern" and len(stmt) <= 3:   # extern "C" {
                kind = "extern"
            else:
                got = declared_name(stmt) if at_namespace_scope() else None
                head = without_heads(stmt)
                before_paren = head[:head.index("(")] if "(" in head else head
                is_type_head = any(x in TYPE_KEYS for x in before_paren)
                if is_type_head and "=" not in head:
                    kind = "class"
                    if got:
                        record(stmt)
                elif at_namespace_scope() and "=" in stmt and "(" not in stmt[:stmt.index("=")]:
                    # a variable with a braced initialiser: int x = {...};
                    kind = "init"
                else:
                    if at_namespace_scope() and got:
                        record(stmt)
                    if at_namespace_scope() and "=" not in stmt and "(" not in stmt and stmt:
                        kind = "init"   # Type name{...};
                    else:
                        kind = "block"
            if kind == "init":
                record(stmt)
                i = after_braces(tokens, i)
                # up to the ';'
                while i < n and tokens[i] != ";":
                    i += 1
                stmt = []
                i += 1
                continue
            stack.append(kind)
            stmt = []
        elif t == "}":
            if stack:
                kind = stack.pop()
                if kind == "class":
                    # "} name;" after a class: skip to the end of the declaration
                    while i + 1 < n and tokens[i + 1] != ";" and tokens[i + 1] not in ("{", "}"):
                        i += 1
                    if i + 1 < n and tokens[i + 1] == ";":
                        i += 1
            stmt = []
            paren = 0
        else:
            stmt.append(t)
        i += 1


HEADERS = {}


def header_facts(path):
    if path not in HEADERS:
        HEADERS[path] = None
        HEADERS[path] = scan(path)
    return HEADERS[path]


def reach_headers(facts, roots):
    """Gathers the names declared by the project headers a source reaches, so that a file-local
    name of one file of a batch cannot meet a name another file's headers bring in."""
    seen = set()
    todo = [(os.path.dirname(facts.path), inc) for inc in facts.includes]
    while todo:
        here, inc = todo.pop()
        for base in [here] + roots:
            cand = os.path.normpath(os.path.join(base, inc))
            if os.path.isfile(cand):
                break
        else:
            continue
        if cand in seen:
            continue
        seen.add(cand)
        h = header_facts(cand)
        if h is None:
            continue
        facts.header_names.update(h.names)
        todo.extend((os.path.dirname(cand), i) for i in h.includes)


ROOTS = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), d) for d in ("src", "tests")]


def scan_source(path):
    facts = scan(path)
    reach_headers(facts, ROOTS)
    return facts


def collide(a, b):
    """Why two files may not share a batch, or None."""
    for x, y in ((a, b), (b, a)):
        hit = set(x.names) & y.header_names
        if hit:
            return "%s declares %s, which %s's headers declare" % (
                os.path.basename(x.path), ", ".join(sorted(hit)), os.path.basename(y.path))
    shared = {k for k in a.names.keys() & b.names.keys() if a.names[k] != b.names[k]}
    if shared:
        return "both declare " + ", ".join(sorted(shared))
    for x, y in ((a, b), (b, a)):
        hit = x.macros & y.words
        if hit:
            return "%s leaves defined the macro %s" % (os.path.basename(x.path), ", ".join(sorted(hit)))
    # a using-directive reaches the files after it: those without directives are put first
    # (sources_in_order), so files with different directives may not share a batch
    if a.directives and b.directives and a.directives != b.directives:
        return "different using-directives (%s / %s)" % (", ".join(sorted(a.directives)) or "none",
                                                      ", ".join(sorted(b.directives)) or "none")
    return None


def make_batches(files, facts, size):
    """Greedy: each file in order into the first open batch it does not collide with."""
    batches = []
    alone = []
    for f in files:
        if facts[f].alone:
            alone.append(f)
            continue
        for batch in batches:
            if len(batch) < size and all(collide(facts[f], facts[g]) is None for g in batch):
                batch.append(f)
                break
        else:
            batches.append([f])
    return batches, alone


def cmake_path(p):
    return p.replace("\\", "/").replace('"', '\\"')


# Pairs of sources with whether they may share a batch; --self-test checks the scanner on them.
SELF_TEST_CASES = [
    ("anonymous functions of one name",
     "namespace {\nint table() { return 1; }\n}\n", "namespace {\nint table(int) { return 2; }\n}\n", False),
    ("static functions of one name",
     "static int unit() { return 1; }\n", "namespace a {\nstatic double unit(double) { return 2; }\n}\n", False),
    ("constants of one name in named namespaces",
     "namespace a {\nconstexpr int kEdge = 2;\n}\n", "const int kEdge = 3;\n", False),
    ("classes of one name defined in the sources",
     "struct Fixture : Base {\n    int x;\n};\n", "namespace {\nclass Fixture final {\n};\n}\n", False),
    ("members of one name are not file-local",
     "int A::table() { return 1; }\nstatic int A::count = 0;\n", "int B::table() { return 2; }\n", True),
    ("a macro's invocation without ';' before the namespace",
     "IMPLEMENT_DYNAMIC(CA, CWnd)\nnamespace {\nconstexpr int kHighlight = 1;\n}\n",
     "IMPLEMENT_DYNAMIC(CB, CWnd)\nnamespace {\nconstexpr int kHighlight = 2;\n}\n", False),
    ("a function after a template function",
     "namespace {\ntemplate <class T>\nvoid Show(T* p)\n{\n    if constexpr (true) { p->f(); }\n}\n"
     "std::optional<QByteArray> AnsiText(const QString& t)\n{\n    return {};\n}\n}\n",
     "static QByteArray AnsiText(int) { return {}; }\n", False),
    ("a function after character literals",
     "namespace {\nbool IsSeparator(QChar c) { return c == u'/' || c == u'\\\\'; }\n"
     "int big = 1'000;\nQString MatchEntry() { return {}; }\n}\n",
     "static QString MatchEntry(int) { return {}; }\n", False),
    ("names in comments and strings",
     "// static int table();\nconst char* s = \"static int table();\";\n", "static int table() { return 0; }\n", True),
    ("a macro left defined, used by the other",
     "#include <x>\n#define CASE(a) a\n", "int f() { return CASE(1); }\n", False),
    ("a macro undefined at the end",
     "#include <x>\n#define CASE(a) a\nint g = CASE(2);\n#undef CASE\n", "int f() { return CASE(1); }\n", True),
    ("different using-directives",
     "using namespace wndtest;\n", "using namespace ctrltest;\n", False),
    ("a using-directive beside a file without one",
     "using namespace wndtest;\n", "int f() { return 1; }\n", True),
    ("one using-declaration in both",
     "using mftest::MainFrameTest;\n", "using mftest::MainFrameTest;\n", True),
    ("using-declarations of one name for different things",
     "using a::Frame;\n", "using b::Frame;\n", False),
    ("constants declared together, after a macro's invocation",
     "IMPLEMENT_SERIAL(CA, CB, 0)\nconst QString kName = QStringLiteral(\"x\");\n"
     "constexpr int kEdit = 201, kOther = 202;\nconst QColor kRed(255, 0, 0), kBlue(0, 0, 255);\n",
     "namespace {\nconst int kBlue = 3;\n}\n", False),
    ("a class's bases are not names of the file",
     "class Fixture1 : public ::testing::Test, protected Editor {\nprotected:\n    int x;\n};\n",
     "class Fixture2 : public ::testing::Test, protected Editor {\n};\n", True),
    ("a function's parameters are not names of the file",
     "static int f(int kOther, std::map<int, int> kBlue) { return 0; }\n",
     "namespace {\nconst int kBlue = 3, kOther = 4;\n}\n", True),
    ("a file-local constant that the other's header declares",
     "namespace {\nconstexpr UINT ID_EDIT_CLEAR = 57632;\n}\n", "#include \"Ids.h\"\nint f();\n", False),
    ("a file-local class that a header of the other's header declares",
     "#include <x>\nstatic int g();\nnamespace {\nstruct Span {};\n}\n", "#include \"Ids.h\"\n", False),
    ("tests, locals and lambdas are not file-local names",
     "TEST(Suite, One)\n{\n    int table = 1;\n    auto f = [] { return 1; };\n}\n",
     "TEST(Suite, Two)\n{\n    static int table = 2;\n}\n", True),
]


def self_test():
    import tempfile
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "Ids.h"), "w") as f:
            f.write("#pragma once\n#include \"More.h\"\nconstexpr UINT ID_EDIT_CLEAR = 0xE120;\n")
        with open(os.path.join(tmp, "More.h"), "w") as f:
            f.write("#pragma once\nnamespace a {\nstruct Span {\n    int x;\n};\n}\n")
        for k, (what, a, b, may_share) in enumerate(SELF_TEST_CASES):
            paths = []
            for name, text in (("a", a), ("b", b)):
                path = os.path.join(tmp, "%d%s.cpp" % (k, name))
                with open(path, "w") as f:
                    f.write(text)
                paths.append(path)
            why = collide(scan_source(paths[0]), scan_source(paths[1]))
            if (why is None) != may_share:
                failures += 1
                print("FAIL %s: %s" % (what, why or "may share a batch"))
        path = os.path.join(tmp, "config.cpp")
        with open(path, "w") as f:
            f.write("#define _GNU_SOURCE\n#include <stdio.h>\n")
        if not scan(path).alone:
            failures += 1
            print("FAIL a macro before the first #include: not compiled alone")
    print("%d of %d cases failed" % (failures, len(SELF_TEST_CASES) + 1))
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--size", type=int, default=16)
    ap.add_argument("--manifest")
    ap.add_argument("--output")
    ap.add_argument("--check")
    ap.add_argument("--report", nargs="*")
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()

    if args.self_test:
        return self_test()

    if args.report is not None:
        facts = [scan(p) for p in args.report]
        owners = defaultdict(list)
        for f in facts:
            for name, meaning in f.names.items():
                owners[name].append((f.path, meaning))
        clashes = {k: [p for p, m in v] for k, v in owners.items() if len({m for p, m in v}) > 1}
        for name in sorted(clashes):
            print("%s: %s" % (name, " ".join(os.path.relpath(p) for p in clashes[name])))
        return 0

    if args.check:
        with open(args.check) as f:
            recorded = json.load(f)
        problems = []
        for target, batches in sorted(recorded.items()):
            for batch in batches:
                facts = [scan_source(p) for p in batch]
                for k, a in enumerate(facts):
                    if a.alone and len(facts) > 1:
                        problems.append("%s: %s defines a macro before its first #include" % (target, a.path))
                    for b in facts[k + 1:]:
                        why = collide(a, b)
                        if why:
                            problems.append("%s: %s and %s: %s" % (target, a.path, b.path, why))
        for p in problems:
            print(p)
        if problems:
            print("Files of one unity batch now collide: configure the tree again to make new batches.")
            return 1
        print("No collisions in %d targets' unity batches." % len(recorded))
        return 0

    entries = defaultdict(list)   # each target's SOURCES as written, with the absolute path
    with open(args.manifest) as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                target, entry, path = line.split("\t")
                entries[target].append((entry, path))
    targets = {t: [p for e, p in es if p.endswith(".cpp")] for t, es in entries.items()}
    # A source in two targets would carry one batch for both (the property belongs to the
    # source): it is compiled alone.
    owners = defaultdict(int)
    for files in targets.values():
        for p in set(files):
            owners[p] += 1
    facts = {}
    out = []
    record = {}
    for target in sorted(targets):
        files = sorted(set(targets[target]))
        for p in files:
            if p not in facts:
                facts[p] = scan_source(p)
        batches, alone = make_batches([p for p in files if owners[p] == 1], facts, args.size)
        alone += [p for p in files if owners[p] > 1]
        record[target] = batches + [[p] for p in alone]
        for k, batch in enumerate(batches):
            out.append("set_source_files_properties(%s TARGET_DIRECTORY %s PROPERTIES UNITY_GROUP %s_%d)" % (
                " ".join('"%s"' % cmake_path(p) for p in batch), target, target, k))
        if alone:
            out.append("set_source_files_properties(%s TARGET_DIRECTORY %s PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)" % (
                " ".join('"%s"' % cmake_path(p) for p in alone), target))
        # A batch includes its files in the target's order: the files with using-directives go
        # last, so that a directive reaches none of the files without one.
        ordered = sorted(entries[target], key=lambda e: bool(e[1] in facts and facts[e[1]].directives))
        if ordered != entries[target]:
            out.append("set_property(TARGET %s PROPERTY SOURCES %s)" % (
                target, " ".join('"%s"' % cmake_path(e) for e, p in ordered)))
    with open(args.output, "w") as f:
        f.write("\n".join(out) + "\n")
    with open(args.output + ".json", "w") as f:
        json.dump(record, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
