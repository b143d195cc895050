#!/usr/bin/env python3
"""Checks that the classes and files a document names in backticks exist in the tree.

A backticked name is read as
    a file      when it holds a "/" or ends in a file extension (`view/CDtpView.h`,
                `scripts/house-counts`, `tests/support/`): it must exist below the project's
                root, src/ or tests/;
    a class     when it is an identifier beginning with a capital and not all capitals
                (`CDtpDocument`): a class, struct, enum or namespace of that name must be
                defined (not only forward-declared) in src/, or a function of that name
                declared in a src/ header (`RegisterMainMenu`);
    a member    when it is Class::name (`CDocument::UpdateAllViews`): the class as above and
                the name found in src/;
anything else (commands, macros, options, message names) is not checked. Names with a wildcard
or a placeholder (`tests/<room>/`, `*.cpp`) are not checked either.

  check-doc-names.py [--doc FILE] [--root DIR]     check (default docs/architecture.md)
  check-doc-names.py --self-test                   the check on a small made-up tree and doc
"""
import argparse
import os
import re
import sys

BACKTICKED = re.compile(r"`([^`\n]+)`")
IDENT = re.compile(r"^[A-Z]\w*$")
MEMBER = re.compile(r"^([A-Z]\w*)::(~?\w+)(\(\))?$")
FILE_EXT = re.compile(r"^[\w.+-]+\.(h|cpp|py|md|txt|sh|cmake|json|supp|ini|in)$")
# A definition of a class, struct, union, enum or namespace (a forward declaration ends in ";").
DEFINES = re.compile(r"\b(?:class|struct|union|enum(?:\s+class)?|namespace)\s+(?:\[\[\w+\]\]\s+)?(\w+)\b(?!\s*;)")
# A function's declaration: a return type, the name and its parameter list, at a line's start.
DECLARES = re.compile(r"(?m)^[ \t]*(?:static\s+|inline\s+|constexpr\s+|\[\[\w+\]\]\s+)*(?!return\b|new\b|delete\b)"
                      r"[\w:<>,]+[*&\s]+[*&]?(\w+)\s*\(")
WORD = re.compile(r"~?\b\w+\b")


def names_in(doc_text):
    """The names a document mentions: (kind, name), in the order they first appear."""
    seen = []
    for m in BACKTICKED.finditer(doc_text):
        token = m.group(1).strip()
        if any(c in token for c in " *<>{}$|") or token.startswith("-"):
            continue
        if "/" in token or FILE_EXT.match(token):
            kind = "file"
        elif MEMBER.match(token):
            kind = "member"
        elif IDENT.match(token) and not re.match(r"^[A-Z0-9_]+$", token):
            kind = "class"
        else:
            continue
        if (kind, token) not in seen:
            seen.append((kind, token))
    return seen


def read_sources(src, ext):
    texts = []
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith(ext):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    texts.append(f.read())
    return "\n".join(texts)


def missing_names(doc_text, root):
    """The names of a document that the tree below root does not hold, with the reason."""
    sources = read_sources(os.path.join(root, "src"), (".h", ".cpp"))
    defined = set(DEFINES.findall(sources))
    declared = set(DECLARES.findall(read_sources(os.path.join(root, "src"), ".h")))
    words = set(WORD.findall(sources))
    missing = []
    for kind, token in names_in(doc_text):
        if kind == "file":
            path = token.rstrip("/")
            if not any(os.path.exists(os.path.join(root, base, path)) for base in ("", "src", "tests")):
                missing.append(f"`{token}`: no such file or folder")
            continue
        cls, member = (MEMBER.match(token).group(1, 2) if kind == "member" else (token, None))
        if cls not in defined and (member or cls not in declared):
            missing.append(f"`{token}`: no class {cls} is defined in src/")
        elif member and member.lstrip("~") not in words:
            missing.append(f"`{token}`: {member} is not found in src/")
    return missing


def self_test():
    """A tree with one class and one file, and a doc naming them and three that do not exist."""
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "src", "view"))
        with open(os.path.join(root, "src", "view", "CView.h"), "w", encoding="utf-8") as f:
            f.write("class CGone;\nclass CView : public CWnd\n{\n    void OnDraw();\n};\n"
                    "void RegisterViewMenu();\ninline CGone* Make() { return new CMissing(); }\n")
        doc = ("The `CView` in `view/CView.h` draws with `CView::OnDraw`; `ctest -R Names` and\n"
               "`ID_FILE_OPEN` are not names; `tests/<room>/` is a placeholder.\n"
               "`RegisterViewMenu` is a function. Gone: `CGone` (only declared), `view/CGone.h`,\n"
               "`CView::OnPrint`, `CMissing` (only called).\n")
        got = missing_names(doc, root)
        want = ["`CGone`: no class CGone is defined in src/",
                "`view/CGone.h`: no such file or folder",
                "`CView::OnPrint`: OnPrint is not found in src/",
                "`CMissing`: no class CMissing is defined in src/"]
        if got != want:
            print(f"self-test: found {got}, expected {want}")
            return 1
    print("self-test passed")
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, ".."))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=root)
    parser.add_argument("--doc", default=os.path.join(root, "docs", "architecture.md"))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    with open(args.doc, encoding="utf-8") as f:
        doc_text = f.read()
    missing = missing_names(doc_text, args.root)
    for line in missing:
        print(f"{args.doc}: {line}")
    print(f"{len(names_in(doc_text))} names checked, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
