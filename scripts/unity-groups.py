#!/usr/bin/env python3
"""Sorts the sources of each target into unity batches whose files cannot change each other's meaning.

A unity build compiles several source files as one: what one file declares for itself alone (names
in an anonymous namespace, static functions and variables, classes and aliases defined in the
source file, namespace-scope constants, file-level using-declarations and using-directives, macros
left defined) is then seen by the files after it. Two such names that collide may still compile,
with the later file silently calling the earlier file's overload. So two files go into one batch
only when:
  - no file-local name of one is declared file-locally by the other too;
  - no file-local name of one is declared by a header the other reaches (the project's, a
    library's or the system's, directly or through other headers) in a namespace whose names the
    other's code may name unqualified: the global one, one it opens, or one a using-directive of
    it or of its project headers names (a name a file defines for its own header's declaration,
    extern const or a class declared ahead, is that header's and not the file's own);
  - no macro one leaves defined, or one a header it reaches defines, is a word of the other or of
    the other's project headers, unless the other's own headers define it too;
  - both have the same file-level using-directives.
A file that defines a macro before its first #include (to configure a header) is compiled alone.
Headers are found in the project's src/ and tests/ and in the --include-dir folders; a library's
or the system's header is read along the first branch of each #if.

  unity-groups.py --size N --manifest FILE --output FILE.cmake [--include-dir DIR...]
      FILE lists "target<TAB>SOURCES entry<TAB>its absolute path" lines; the output sets the
      UNITY_GROUP of each source (or SKIP_UNITY_BUILD_INCLUSION), orders the target's sources,
      and records the batches and the include folders in FILE.cmake.json for the check below.
  unity-groups.py --check FILE.cmake.json
      Reads the sources again and lists every pair of files of one batch that now collide (exit 1),
      so that a name added after the batches were made is caught.
  unity-groups.py --self-test
      Checks the scanner on pairs of small sources (UNITY_GROUPS_VERBOSE=1 prints why each pair
      may or may not share a batch).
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
KEYWORDS = {"static_assert", "alignas", "decltype", "sizeof", "operator", "return", "namespace", "true", "false",
            "nullptr", "this"}
MACRO = re.compile(r"[A-Z][A-Z0-9_]+")
MACRO_WORD = re.compile(r"_*[A-Z][A-Z0-9_]{2,}")
DECLARATION_STARTS = {"namespace", "template", "class", "struct", "union", "enum", "typedef", "using",
                      "extern", "static", "inline", "constexpr"}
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


SPECIAL = re.compile(r"//|/\*|\"|'")


def strip_comments_and_literals(text):
    """Replaces comments, string and character literals by spaces, keeping the lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        m = SPECIAL.search(text, i)
        if not m:
            out.append(text[i:])
            break
        j = m.start()
        c = m.group()
        if c == "//":
            out.append(text[i:j])
            k = text.find("\n", j)
            i = n if k < 0 else k
        elif c == "/*":
            out.append(text[i:j])
            k = text.find("*/", j + 2)
            k = n if k < 0 else k + 2
            out.append("\n" * text.count("\n", j, k))
            i = k
        elif (c == '"' and j - 1 >= i and text[j - 1] == "R"
              and (j == 1 or not (text[j - 2].isalnum() or text[j - 2] == "_") or text[j - 2] in "uUL8")):
            out.append(text[i:j - 1])
            k = text.find("(", j + 1)
            delim = ")" + text[j + 1:k] + '"'
            e = text.find(delim, k + 1)
            e = n if e < 0 else e + len(delim)
            out.append('""' + "\n" * text.count("\n", j, e))
            i = e
        elif c == "'" and digit_separator(text, j):
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i:j])
            k = j + 1
            while k < n and text[k] != c and text[k] != "\n":
                k += 2 if text[k] == "\\" else 1
            out.append(c + c)
            i = k + 1
    return "".join(out)


class FileFacts:
    def __init__(self, path):
        self.path = path
        self.names = {}           # file-local names: what each stands for (the file, or a using's target)
        self.macros = set()       # macros left defined at the end
        self.directives = set()   # file-level using-directives
        self.words = set()        # every identifier of the file
        self.alone = False        # defines a macro before its first #include
        self.includes = []        # the headers it includes: (name, whether in quotes)
        self.decls = set()        # (namespace, name) of every name declared at namespace scope,
                                  # file-local or not ("" the global namespace)
        self.used_spaces = set()  # the namespaces its using-directives name
        self.opened_spaces = set()  # the namespaces it opens (and those enclosing them)
        self.weak = {}            # file-local names neither static nor anonymous: their namespace
        self.defined = set()      # every macro it defines, undefined later or not
        self.reached = set()      # the headers it reaches (its own, the libraries', the system's)
        self.visible = None       # namespaces whose names its code may name unqualified
        self.foreign = None       # words of it and its project headers that none of its headers
                                  # defines as a macro but some header of the tree does


DIRECTIVE = re.compile(r"(ifdef|ifndef|if|elif|else|endif|define|undef|include_next|include)\b\s*([A-Za-z_][A-Za-z0-9_]*)?")
INCLUDE = re.compile(r'\s*#\s*include(_next)?\s*([<"])([^>"]+)[>"]')


def scan(path):
    facts = FileFacts(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    raw_lines = raw.split("\n")
    lines = strip_comments_and_literals(raw).split("\n")
    # A library's or the system's header is read along the first branch of each #if only (its
    # other branches are for other compilers and systems, and reading both would unbalance
    # its braces); the project's own files along every branch.
    first_branch = not in_project(path)
    taken = []          # for each open #if: whether its lines are read
    code_lines = []
    seen_include = False
    k = 0
    while k < len(lines):
        start = k
        line = lines[k]
        while line.endswith("\\") and k + 1 < len(lines):
            k += 1
            line = line[:-1] + " " + lines[k]
        k += 1
        read = all(taken)
        s = line.strip()
        if not s.startswith("#"):
            code_lines.append(line if read else "")
            code_lines.extend([""] * (k - start - 1))
            continue
        code_lines.extend([""] * (k - start))
        m = DIRECTIVE.match(s[1:].strip())
        what = m.group(1) if m else None
        if what in ("if", "ifdef", "ifndef"):
            taken.append(True)
        elif what in ("elif", "else"):
            if taken and first_branch:
                taken[-1] = False
        elif what == "endif":
            if taken:
                taken.pop()
        elif not read:
            pass
        elif what in ("include", "include_next"):
            seen_include = True
            inc = INCLUDE.match(raw_lines[start]) if len(lines) == len(raw_lines) else None
            if inc:
                # "next": the same name further down the include folders (<cmath> to <math.h>)
                facts.includes.append((inc.group(3), "next" if inc.group(1) else inc.group(2) == '"'))
        elif what == "define" and m.group(2):
            facts.macros.add(m.group(2))
            facts.defined.add(m.group(2))
            if not seen_include:
                facts.alone = True
        elif what == "undef" and m.group(2):
            facts.macros.discard(m.group(2))
    if len(lines) != len(raw_lines):
        facts.includes = [(name, quote == '"') for quote, name in
                          re.findall(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', raw, re.M)]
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
            if j >= len(toks) or toks[j] in ("{", ":"):
                return None     # an unnamed class or enum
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
    spaces = []     # the named namespaces open (an inline namespace's members are its parent's)
    stmt = []
    i, n = 0, len(tokens)
    paren = 0
    # every using-directive, at file level or in a block: names of those namespaces in the
    # headers reach the code unqualified
    for k in range(n - 2):
        if tokens[k] == "using" and tokens[k + 1] == "namespace":
            j = k + 2
            name = []
            while j < n and (IDENT.fullmatch(tokens[j]) or tokens[j] == "::"):
                name.append(tokens[j])
                j += 1
            if name:
                facts.used_spaces.add("".join(name).lstrip(":"))

    def at_namespace_scope():
        return all(s in ("ns", "anon", "extern") for s in stack)

    def path():
        return "::".join(x for x in spaces if x)

    def namespace_name(head):
        """The name a namespace head opens (a::b for namespace a::b), "" for an inline one."""
        if head[0] == "inline":
            return ""
        name = []
        for t in head[1:]:
            if (t == "::") if name and name[-1] != "::" else IDENT.fullmatch(t):
                name.append(t)
            else:
                break
        return "".join(name).rstrip(":")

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
        facts.decls.add((path(), name))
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
        more = [] if is_type else further_declarators(stmt_tokens)
        facts.decls.update((path(), m) for m in more)
        if local and not ("inline" in head and not anonymous and "static" not in head):
            facts.names[name] = facts.path
            for m in more:
                facts.names[m] = facts.path
            if not anonymous and "static" not in head:
                # a constant or a class that a header may declare first (extern const, a class
                # declared ahead): then it is that header's entity, not the file's own
                for m in [name] + more:
                    facts.weak[m] = path()

    def record_enumerators(i):
        """The enumerators of an unscoped enum whose body opens at i: names of the enclosing
        namespace, file-local as the enum is."""
        depth = 0
        expect = True
        j = i + 1
        while j < n:
            t = tokens[j]
            if t in ("(", "{", "["):
                depth += 1
            elif t in (")", "]"):
                depth -= 1
            elif t == "}":
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and t == ",":
                expect = True
            elif expect and depth == 0 and IDENT.fullmatch(t):
                facts.decls.add((path(), t))
                facts.names[t] = facts.path
                expect = False
            elif depth == 0 and t not in ("<", ">"):
                expect = False
            j += 1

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
                    if "enum" in before_paren and at_namespace_scope():
                        k = before_paren.index("enum")
                        if k + 1 >= len(before_paren) or before_paren[k + 1] not in ("class", "struct"):
                            record_enumerators(i)
                elif (at_namespace_scope() and "=" in stmt and "(" not in stmt[:stmt.index("=")]
                      and "operator" not in stmt):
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
                while i < n and tokens[i] not in (";", "{", "}"):
                    i += 1
                stmt = []
                if i < n and tokens[i] == ";":
                    i += 1
                continue
            if kind == "ns":
                opened = namespace_name(stmt)
                spaces.append(opened)
                # code in a::b names the members of a::b and of a unqualified
                parts = path().split("::") if path() else []
                facts.opened_spaces.update("::".join(parts[:k]) for k in range(1, len(parts) + 1))
            stack.append(kind)
            stmt = []
        elif t == "}":
            if stack:
                kind = stack.pop()
                if kind == "ns" and spaces:
                    spaces.pop()
                if kind == "class":
                    # "} name;" after a class: skip to the end of the declaration
                    while i + 1 < n and tokens[i + 1] != ";" and tokens[i + 1] not in ("{", "}"):
                        i += 1
                    if i + 1 < n and tokens[i + 1] == ";":
                        i += 1
            stmt = []
            paren = 0
        else:
            if t in DECLARATION_STARTS and stmt and all(MACRO_WORD.fullmatch(x) for x in stmt):
                stmt = []   # QT_BEGIN_NAMESPACE, __BEGIN_DECLS...: a macro that stands alone
            stmt.append(t)
        i += 1


HEADERS = {}
DECLARED_IN = defaultdict(set)   # (namespace, name) declared in a header: the headers that declare it
DEFINED_IN = defaultdict(set)    # a macro: the headers that define it
# Library and system folders searched for headers (the tree's include folders, --include-dir):
# a name or a macro of a Qt or system header that only one file of a batch includes meets the
# other files' names as much as a project header's does.
INCLUDE_DIRS = []
CHECKOUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOTS = [os.path.join(CHECKOUT, d) for d in ("src", "tests")]
# A macro named like a keyword is a compiler work-around of a library header, never meant to
# meet a file's own words.
CXX_KEYWORDS = set("""alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t
class co_await co_return co_yield concept const consteval constexpr constinit const_cast continue
decltype default delete do double dynamic_cast else enum explicit export extern false final float
for friend goto if inline int long mutable namespace new noexcept not nullptr operator or override
private protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid
typename union unsigned using virtual void volatile wchar_t while""".split())


def header_facts(path):
    if path not in HEADERS:
        HEADERS[path] = None
        h = scan(path)
        HEADERS[path] = h
        for name in h.decls:
            DECLARED_IN[name].add(path)
        for name in h.macros:
            DEFINED_IN[name].add(path)
    return HEADERS[path]


PROJECT = {}


def in_project(path):
    if path not in PROJECT:
        PROJECT[path] = path.startswith(CHECKOUT + os.sep)
    return PROJECT[path]


FOUND = {}


def find_header(here, name, quoted):
    """The file an #include names: beside the including file for "...", then the project's
    folders (-I src -I tests), then the include folders."""
    key = (here if quoted else None, name, quoted)
    if key not in FOUND:
        FOUND[key] = None
        bases = ROOTS + INCLUDE_DIRS
        if quoted == "next":
            # the folders after the one the including header was found in
            within = [(len(d), k) for k, d in enumerate(INCLUDE_DIRS)
                      if here == d or here.startswith(d.rstrip(os.sep) + os.sep)]
            bases = INCLUDE_DIRS[max(within)[1] + 1:] if within else INCLUDE_DIRS
        elif quoted:
            bases = [here] + bases
        for base in bases:
            cand = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(cand):
                FOUND[key] = cand
                break
    return FOUND[key]


REACHED = {}


def reached_from(path):
    """The headers a header reaches, itself included (a header met again while its own
    includes are followed adds nothing more)."""
    if path not in REACHED:
        REACHED[path] = {path}
        h = header_facts(path)
        here = os.path.dirname(path)
        found = {path}
        for inc, quoted in h.includes:
            cand = find_header(here, inc, quoted)
            if cand is not None and cand not in found:
                found |= reached_from(cand)
        REACHED[path] = frozenset(found)
    return REACHED[path]


def reach_headers(facts):
    """Follows a source's includes through every header it reaches, project, library or system,
    so that a file-local name or a macro of one file of a batch cannot meet a name another
    file's headers bring in."""
    reached = set()
    here = os.path.dirname(facts.path)
    for inc, quoted in facts.includes:
        cand = find_header(here, inc, quoted)
        if cand is not None and cand not in reached:
            reached |= reached_from(cand)
    facts.reached = reached
    for name, space in facts.weak.items():
        if (space, name) in DECLARED_IN and not DECLARED_IN[(space, name)].isdisjoint(reached):
            del facts.names[name]   # defines what a header it includes declares
    # The project headers' words count as the source's own: a macro that an earlier file of the
    # batch left defined would change them too.
    facts.project_headers = [HEADERS[h] for h in reached if in_project(h)]


def scan_source(path):
    facts = scan(path)
    reach_headers(facts)
    return facts


def visible_spaces(facts):
    """The namespaces whose header-declared names a source's code may name unqualified: the
    global one, those its using-directives or its project headers' name, and those it opens."""
    if facts.visible is None:
        facts.visible = {""} | facts.used_spaces | facts.opened_spaces
        for h in facts.project_headers:
            facts.visible |= h.used_spaces
    return facts.visible


def uses_word(facts, word):
    """Whether a word is one of the source's or of a project header it reaches."""
    return word in facts.words or any(word in h.words for h in facts.project_headers)


def foreign_words(facts):
    """The words of a source and its project headers that a header of the tree defines as a
    macro while none of the headers the source reaches does (nor the source itself)."""
    if facts.foreign is None:
        words = set(facts.words & DEFINED_IN.keys())
        for h in facts.project_headers:
            words |= h.words & DEFINED_IN.keys()
        facts.foreign = {w for w in words
                         if w not in CXX_KEYWORDS and w not in facts.defined and DEFINED_IN[w].isdisjoint(facts.reached)}
    return facts.foreign


def names_entity(meaning, space, name):
    """Whether a using-declaration's meaning (a::b::Name) is the header's space::name itself."""
    return meaning.lstrip(":") == (space + "::" + name if space else name)


def collide(a, b):
    """Why two files may not share a batch, or None."""
    for x, y in ((a, b), (b, a)):
        hit = [(space, n) for n in sorted(x.names) for space in visible_spaces(y)
               if (space, n) in DECLARED_IN and not DECLARED_IN[(space, n)].isdisjoint(y.reached)
               and not names_entity(x.names[n], space, n)]
        if hit:
            where = sorted(os.path.basename(h) for h in DECLARED_IN[hit[0]] & y.reached)
            return "%s declares %s, which %s (reached by %s) declares" % (
                os.path.basename(x.path), ", ".join(sorted({"::".join(filter(None, h)) for h in hit})),
                ", ".join(where[:3]), os.path.basename(y.path))
    for x, y in ((a, b), (b, a)):
        hit = sorted(w for w in foreign_words(y) if not DEFINED_IN[w].isdisjoint(x.reached))
        if hit:
            where = sorted(os.path.basename(h) for h in DEFINED_IN[hit[0]] & x.reached)
            return "%s (reached by %s) defines the macro %s, a word of %s" % (
                ", ".join(where[:3]), os.path.basename(x.path), ", ".join(hit), os.path.basename(y.path))
    shared = {k for k in a.names.keys() & b.names.keys() if a.names[k] != b.names[k]}
    if shared:
        return "both declare " + ", ".join(sorted(shared))
    for x, y in ((a, b), (b, a)):
        hit = {m for m in x.macros if uses_word(y, m)}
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
    ("a file-local class that a header of the other's header declares, in a namespace the other opens",
     "#include <x>\nstatic int g();\nnamespace {\nstruct Span {};\n}\n",
     "#include \"Ids.h\"\nnamespace a::detail {\nint Width(const Span& s);\n}\n", False),
    ("a file-local function that a library header declares in a namespace the other never names",
     "static QByteArray hex(const char* text) { return {}; }\n", "#include <ios.h>\nint f();\n", True),
    ("a file-local function that a library header declares in a namespace the other uses",
     "static QByteArray hex(const char* text) { return {}; }\n",
     "#include <ios.h>\nvoid f()\n{\n    using namespace std;\n}\n", False),
    ("constants and a class that the file's own header declares",
     "#include \"Globals.h\"\nconst CString g_strCfgFile = \"a.cfg\";\nstruct Record {\n    int x;\n};\n",
     "#include \"Globals.h\"\nint f() { return g_strCfgFile.size(); }\n", True),
    ("a static function of a name that its own header declares",
     "#include \"Globals.h\"\nstatic int Count(double) { return 1; }\n",
     "#include \"Globals.h\"\nint f() { return Count(2); }\n", False),
    ("a file-local class that the other's header declares in a namespace the other never names",
     "namespace {\nstruct Span {};\n}\n", "#include \"Ids.h\"\nint f();\n", True),
    ("a file-local function that the other's header declares, not file-locally, in a namespace",
     "namespace {\nvoid WriteFile(const QString& path, const QByteArray& bytes) {}\n}\n",
     "#include \"Fixtures.h\"\nusing namespace fx;\nTEST(S, T)\n{\n    EXPECT_TRUE(WriteFile(p, b));\n}\n", False),
    ("a file-local function that a library header the other reaches declares",
     "namespace {\nCString Display(CDrawText& text) { return {}; }\n}\n", "#include <QGuiThing>\n", False),
    ("a library header's macro that is a word of the other",
     "#include <compat.h>\n", "enum class Result { Status, Other };\n", False),
    ("a library header's macro that both reach",
     "#include <compat.h>\n", "#include <compat.h>\nStatus s;\n", True),
    ("a library header's macro named like a keyword",
     "#include <compat.h>\n", "int f() { for (;;) {} }\n", True),
    ("enumerators of an unscoped enum",
     "namespace {\nenum Tool { kSelect, kText = (1 << 2), kShape };\n}\n", "static int kText() { return 0; }\n", False),
    ("enumerators of a scoped enum are not names of the file",
     "enum class Tool { kSelect, kText };\n", "static int kText() { return 0; }\n", True),
    ("tests, locals and lambdas are not file-local names",
     "TEST(Suite, One)\n{\n    int table = 1;\n    auto f = [] { return 1; };\n}\n",
     "TEST(Suite, Two)\n{\n    static int table = 2;\n}\n", True),
]


# The headers the cases include: the project's beside them, a library's in system/ (an include folder).
SELF_TEST_HEADERS = [
    ("Ids.h", "#pragma once\n#include \"More.h\"\nconstexpr UINT ID_EDIT_CLEAR = 0xE120;\n"),
    ("More.h", "#pragma once\nnamespace a {\nstruct Span {\n    int x;\n};\n}\n"),
    ("Globals.h", "#pragma once\nextern const CString g_strCfgFile;\nstruct Record;\nint Count(int n);\n"),
    ("Fixtures.h", "#pragma once\n#include <QString>\nnamespace fx {\n"
                   "inline bool WriteFile(const QString& path, const QByteArray& bytes)\n{\n    return true;\n}\n}\n"),
    ("system/QGuiThing", "#include \"qguithing_platform.h\"\n"),
    ("system/qguithing_platform.h", "#pragma once\ntypedef struct _XDisplay Display;\n"
                                    "struct Native {\n    virtual Display *display() const = 0;\n};\n"),
    ("system/ios.h", "#define QT_BEGIN_NAMESPACE\nQT_BEGIN_NAMESPACE\nnamespace std _GLIBCXX_VISIBILITY(default)\n{\n"
                     "inline Flags& operator|=(Flags& a, Flags b)\n{ return a = a | b; }\n"
                     "inline Flags hex(Flags& b) { return b; }\n}\n"),
    ("system/compat.h", "#ifndef COMPAT_H\n#define COMPAT_H\n#define Status int\n#if OLD_COMPILER\n"
                        "#define for if (0) {} else for\n#endif\n#endif\n"),
]


def self_test():
    import tempfile
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        os.mkdir(os.path.join(tmp, "system"))
        INCLUDE_DIRS.append(os.path.join(tmp, "system"))
        for name, text in SELF_TEST_HEADERS:
            with open(os.path.join(tmp, name), "w") as f:
                f.write(text)
        for k, (what, a, b, may_share) in enumerate(SELF_TEST_CASES):
            paths = []
            for name, text in (("a", a), ("b", b)):
                path = os.path.join(tmp, "%d%s.cpp" % (k, name))
                with open(path, "w") as f:
                    f.write(text)
                paths.append(path)
            why = collide(scan_source(paths[0]), scan_source(paths[1]))
            if os.environ.get("UNITY_GROUPS_VERBOSE"):
                print("%s: %s" % (what, why))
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
    ap.add_argument("--include-dir", action="append", default=[],
                    help="a library or system folder searched for headers")
    args = ap.parse_args()
    INCLUDE_DIRS.extend(os.path.normpath(d) for d in args.include_dir)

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
        INCLUDE_DIRS.extend(recorded["include_dirs"])
        recorded = recorded["batches"]
        # every source first: the macros of all their headers are known before any pair is judged
        scanned = {}
        for batches in recorded.values():
            for batch in batches:
                for p in batch:
                    if p not in scanned:
                        scanned[p] = scan_source(p)
        problems = []
        for target, batches in sorted(recorded.items()):
            for batch in batches:
                facts = [scanned[p] for p in batch]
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
    # every source first: the macros of all their headers are known before any pair is judged
    for target in sorted(targets):
        for p in targets[target]:
            if p not in facts:
                facts[p] = scan_source(p)
    for target in sorted(targets):
        files = sorted(set(targets[target]))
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
        json.dump({"include_dirs": INCLUDE_DIRS, "batches": record}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
