#!/usr/bin/env python3
"""Hostile packages against folioset-cli: each case is made here, run through the program with
a time bound, and must end in a clear refusal (exit 1, the reason named, every byte kept, no
file left beside it) or a correct result; never a crash, a sanitizer report or a hang.

    hostile_table.py PATH/TO/folioset-cli [--timeout SECONDS] [--only NAME]
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docx_fixtures as fx  # noqa: E402

APPEND = ["--header-append", " +H", "--footer-append", " +F"]
REPLACE = ["--header-replace", "H", "--footer-replace", "F"]


def nested(open_tag, close_tag, depth, inner):
    return open_tag * depth + inner + close_tag * depth


def deep_header(depth):
    return fx.header("<w:p>" + nested("<w:ins>", "</w:ins>", depth, "<w:r/>") + "</w:p>")


def deep_footer(depth):
    return fx.footer("<w:p>" + nested("<w:ins>", "</w:ins>", depth, "<w:r/>") + "</w:p>")


def sdt_header(depth):
    return fx.header(nested("<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", depth,
                            "<w:p><w:r><w:t>Deep</w:t></w:r></w:p>"))


def patched(entries, old, new):
    """Writes the entries, then replaces bytes in the whole file (names in both headers)."""
    def make(path):
        fx.write(path, entries)
        data = open(path, "rb").read()
        assert old in data
        open(path, "wb").write(data.replace(old, new))
    return make


def changed(entries, name, change):
    """The entries with `name`'s bytes passed through `change`."""
    return [(n, change(b) if n == name else b) for n, b in entries]


def central_field(entries, name, offset, fmt, value):
    """Writes the entries, then sets a field of `name`'s central directory record."""
    def make(path):
        fx.write(path, entries)
        data = bytearray(open(path, "rb").read())
        at = data.find(b"PK\x01\x02")
        while at >= 0:
            n, e, c = struct.unpack_from("<HHH", data, at + 28)
            if data[at + 46:at + 46 + n] == name.encode():
                struct.pack_into(fmt, data, at + offset, value)
            at = data.find(b"PK\x01\x02", at + 46 + n + e + c)
        open(path, "wb").write(bytes(data))
    return make


def bomb(size):
    """A header that inflates to `size` bytes from a small compressed entry (a real bomb's
    ratio) with its true size in the directory."""
    body = fx.header("<w:p><w:r><w:t>" + " " * (size - 200) + "</w:t></w:r></w:p>")
    return fx.parts(header_xml=body)


def size_lie():
    """A header whose directory claims 1 KB while it inflates to 50 MB."""
    entries = bomb(50 << 20)
    def make(path):
        central_field(entries, "word/header1.xml", 24, "<I", 1024)(path)
        data = bytearray(open(path, "rb").read())
        at = data.find(b"PK\x03\x04word/header1.xml"[:4])
        while at >= 0:
            n = struct.unpack_from("<H", data, at + 26)[0]
            if data[at + 30:at + 30 + n] == b"word/header1.xml":
                struct.pack_into("<I", data, at + 22, 1024)
            at = data.find(b"PK\x03\x04", at + 4)
        open(path, "wb").write(bytes(data))
    return make


def many_entries(count):
    extra = [(f"customXml/item{i}.bin", b"x") for i in range(count)]
    return fx.parts(extra=extra)


def overlapping_entries(path):
    """Two directory records sharing one compressed body (the overlap trick of zip bombs)."""
    fx.write(path, fx.parts(extra=[("word/a.bin", b"A" * 1000)]))
    data = bytearray(open(path, "rb").read())
    cd = data.find(b"PK\x01\x02")
    end = data.find(b"PK\x05\x06")
    first = bytes(data[cd:cd + 46 + struct.unpack_from("<H", data, cd + 28)[0]])
    record = bytearray(first)
    record[46:46 + len("[Content_Types].xml")] = b"[Content_Types].xmm"
    count, = struct.unpack_from("<H", data, end + 10)
    size, = struct.unpack_from("<I", data, end + 12)
    new = data[:end] + record + data[end:]
    struct.pack_into("<HHI", new, len(data[:end]) + len(record) + 8, count + 1, count + 1,
                     size + len(record))
    open(path, "wb").write(bytes(new))


def header_from(source_entries):
    """A case whose source of --header-from is hostile; the document itself is sound."""
    return source_entries


def ok_header_text(expected):
    def check(path):
        xml = fx.entry_texts(path)["word/header1.xml"].decode()
        return "".join(re.findall(r"<w:t(?: [^>]*)?>([^<]*)</w:t>", xml)) == expected
    return check


Case = dict
CASES = [
    # Nesting deep enough to exhaust a recursive walk, in the document and in a source.
    Case(name="deep-nesting-append", make=fx.parts(header_xml=deep_header(100000)), args=APPEND,
         refused="more than 1000 levels deep"),
    Case(name="deep-nesting-replace", make=fx.parts(header_xml=deep_header(100000)),
         args=REPLACE, refused="more than 1000 levels deep"),
    # The footer refused after the header's edit was made: neither side is saved.
    Case(name="deep-nesting-footer", make=fx.parts(footer_xml=deep_footer(100000)), args=APPEND,
         refused="more than 1000 levels deep"),
    Case(name="doctype-footer", args=APPEND, refused="document type declaration",
         make=fx.parts(footer_xml='<!DOCTYPE w:ftr [<!ENTITY e "boom">]>'
                       + fx.footer("<w:p><w:r><w:t>&e;</w:t></w:r></w:p>")[len(fx.DECL):])),
    Case(name="deep-sdt-source", make=fx.parts(), source=fx.parts(header_xml=sdt_header(10000)),
         args=["--header-from", "{source}"], refused="more than 1000 levels deep"),
    Case(name="sdt-source-below-limit", make=fx.parts(),
         source=fx.parts(header_xml=sdt_header(450)), args=["--header-from", "{source}"],
         check=ok_header_text("Deep")),
    # Stories reached under a false name.
    Case(name="header-is-document", args=APPEND, refused="damaged",
         make=fx.parts(doc_rels=fx.rel("rId10", "header", "document.xml")
                       + fx.rel("rId11", "footer", "footer1.xml"))),
    Case(name="footer-is-header", args=REPLACE, refused="damaged",
         make=fx.parts(doc_rels=fx.rel("rId10", "header", "header1.xml")
                       + fx.rel("rId11", "footer", "header1.xml"))),
    Case(name="header-absolute-target", args=APPEND, refused="cannot be made again",
         make=fx.parts(doc_rels=fx.rel("rId10", "header", "/etc/passwd")
                       + fx.rel("rId11", "footer", "footer1.xml"))),
    Case(name="header-outside-package", args=APPEND, refused="does not exist",
         make=fx.parts(doc_rels=fx.rel("rId10", "header", "../../../etc/passwd")
                       + fx.rel("rId11", "footer", "footer1.xml"))),
    Case(name="header-typed-footer", args=APPEND, refused="holds " + fx.FTR_TYPE,
         make=fx.parts(header_type=fx.FTR_TYPE)),
    Case(name="header-typed-vba", args=APPEND, refused="vbaProject",
         make=fx.parts(header_type="application/vnd.ms-office.vbaProject")),
    Case(name="header-also-styles", args=APPEND, refused="also related to the main text",
         make=fx.parts(doc_rels=fx.rel("rId10", "header", "header1.xml")
                       + fx.rel("rId11", "footer", "footer1.xml")
                       + fx.rel("rId12", "styles", "header1.xml"))),
    # Entry names.
    Case(name="entry-dotdot", args=APPEND, refused="climbs out of its folder",
         make=fx.parts(extra=[("word/../../evil.txt", b"x")])),
    Case(name="entry-leading-slash", args=APPEND, refused="starts with /",
         make=fx.parts(extra=[("/tmp/evil.txt", b"x")])),
    Case(name="entry-backslash", args=APPEND, refused="backslash",
         make=fx.parts(extra=[("word\\evil.txt", b"x")])),
    Case(name="entry-nul", args=APPEND, refused="NUL character",
         make=patched(fx.parts(extra=[("word/a@b.txt", b"x")]), b"a@b", b"a\0b")),
    # Parts that are not one XML tree.
    Case(name="doctype-header", args=APPEND, refused="document type declaration",
         make=fx.parts(header_xml='<!DOCTYPE w:hdr [<!ENTITY e "boom">]>'
                       + fx.header("<w:p><w:r><w:t>&e;</w:t></w:r></w:p>")[len(fx.DECL):])),
    Case(name="doctype-document", args=APPEND, refused="document type declaration",
         make=fx.parts(document_head="<!DOCTYPE w:document>")),
    Case(name="billion-laughs-header", args=APPEND, refused="document type declaration",
         make=fx.parts(header_xml='<!DOCTYPE w:hdr [<!ENTITY a "aaaaaaaaaa">'
                       + "".join(f'<!ENTITY {chr(98 + i)} "' + f"&{chr(97 + i)};" * 10 + '">'
                                 for i in range(9))
                       + ']>' + fx.header("<w:p><w:r><w:t>&j;</w:t></w:r></w:p>")[len(fx.DECL):])),
    Case(name="junk-after-header-root", args=APPEND, refused="more than one root element",
         make=fx.parts(header_xml=fx.header("<w:p/>") + "<junk/>")),
    Case(name="text-after-header-root", args=APPEND, refused="text outside its root element",
         make=fx.parts(header_xml=fx.header("<w:p/>") + "~")),
    Case(name="junk-after-document-root", args=APPEND, refused="more than one root element",
         make=fx.parts(document_tail="<w:document/>")),
    Case(name="second-root-content-types", args=APPEND, refused="more than one root element",
         make=changed(fx.parts(), "[Content_Types].xml", lambda b: b + b"<Types/>")),
    # Size: a story past the limit, bombs, lies.
    Case(name="header-over-size-limit", make=bomb(40 << 20), args=APPEND,
         refused="larger than 32 MB"),
    Case(name="size-lie", make=size_lie(), args=APPEND, refused="damaged"),
    Case(name="crc-lie", args=APPEND, refused="fails its checksum",
         make=central_field(fx.parts(), "word/header1.xml", 16, "<I", 0x12345678)),
    Case(name="crc-lie-untouched-part", args=APPEND, refused="fails its checksum",
         make=central_field(fx.parts(extra=[("word/media/a.bin", b"abc" * 100)]),
                            "word/media/a.bin", 16, "<I", 0x12345678)),
    Case(name="overlapping-entries", make=overlapping_entries, args=APPEND, any_clear=True),
    Case(name="truncated", args=APPEND, refused="damaged",
         make=lambda p: (fx.write(p, fx.parts()),
                         open(p, "r+b").truncate(os.path.getsize(p) // 2))),
    Case(name="entries-100000", make=many_entries(100000), args=APPEND,
         check=ok_header_text("Head +H")),
    Case(name="zip64", make=lambda p: fx.write(p, fx.parts(), zip64=True), args=APPEND,
         check=ok_header_text("Head +H")),
    Case(name="sound-control", make=fx.parts(), args=APPEND, check=ok_header_text("Head +H")),
]


def materialize(make, path):
    if callable(make):
        make(path)
    else:
        fx.write(path, make)


def sanitizer_report(text):
    return "Sanitizer" in text or "runtime error:" in text


def run_case(cli, case, timeout, work):
    folder = os.path.join(work, case["name"])
    os.makedirs(folder)
    doc = os.path.join(folder, "doc.docx")
    materialize(case["make"], doc)
    args = list(case["args"])
    if "source" in case:
        source_dir = os.path.join(work, case["name"] + "-source")
        os.makedirs(source_dir)
        source = os.path.join(source_dir, "source.docx")
        materialize(case["source"], source)
        args = [a.replace("{source}", source) for a in args]
    before = open(doc, "rb").read()
    try:
        # The journal reads what it keeps too, so hostile packages go through it; its own.
        proc = subprocess.run([cli, "--yes", *args, doc], capture_output=True, text=True,
                              timeout=timeout, errors="replace",
                              env=dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state")))
    except subprocess.TimeoutExpired:
        return f"hang: no end within {timeout} s"
    err = proc.stderr
    if proc.returncode < 0 or proc.returncode > 2 or sanitizer_report(err):
        return f"crash: exit {proc.returncode}\n{err[-2000:]}"
    listing = sorted(os.listdir(folder))
    if listing != ["doc.docx"]:
        return f"files left beside the document: {listing}"
    after = open(doc, "rb").read()
    if "refused" in case or case.get("any_clear"):
        if proc.returncode == 1:
            if after != before:
                return "refused, but the file changed"
            if "refused" in case and case["refused"] not in err:
                return f"refused without naming the reason {case['refused']!r}:\n{err}"
            return None
        if "refused" in case:
            return f"not refused (exit {proc.returncode}):\n{err}"
        return None if zipfile.is_zipfile(doc) else "the result is no zip"
    if proc.returncode != 0:
        return f"failed (exit {proc.returncode}):\n{err}"
    return None if case["check"](doc) else "the result is wrong"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--only")
    options = parser.parse_args()
    work = tempfile.mkdtemp(prefix="folioset-hostile-")
    failures = 0
    count = 0
    try:
        for case in CASES:
            if options.only and case["name"] != options.only:
                continue
            count += 1
            problem = run_case(os.path.abspath(options.cli), case, options.timeout, work)
            print(f"{'FAIL' if problem else 'ok  '} {case['name']}" + (f": {problem}" if problem else ""))
            failures += problem is not None
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{count - failures} of {count} hostile cases passed.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
