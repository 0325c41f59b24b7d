#!/usr/bin/env python3
"""Seed inputs for the libFuzzer targets, made from the small packages of docx_fixtures:
DIR/open holds single documents, DIR/edit pairs of them (a four-byte little-endian length of
the first, then both).

    make_seeds.py DIR
"""

import io
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docx_fixtures as fx  # noqa: E402


def package(entries):
    import zipfile
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), data,
                       zipfile.ZIP_DEFLATED)
    return out.getvalue()


def documents():
    sdt = fx.header("<w:sdt><w:sdtContent>" * 20 + "<w:p><w:r><w:t>Deep</w:t></w:r></w:p>"
                    + "</w:sdtContent></w:sdt>" * 20)
    picture = fx.header('<w:p><w:r><w:pict><v:shape xmlns:v="urn:schemas-microsoft-com:vml">'
                        '<v:imagedata r:id="rId1"/></v:shape></w:pict></w:r></w:p>')
    return {
        "plain": fx.parts(),
        "nested": fx.parts(header_xml=sdt),
        "picture": fx.parts(header_xml=picture, extra=[
            ("word/_rels/header1.xml.rels",
             f'{fx.DECL}<Relationships xmlns="{fx.PKG_RELS}">'
             + fx.rel("rId1", "image", "media/image1.png") + "</Relationships>"),
            ("word/media/image1.png", b"\x89PNG\r\n\x1a\nfake")]),
        "fields": fx.parts(footer_xml=fx.footer(
            '<w:p><w:fldSimple w:instr="PAGE"><w:r><w:t>1</w:t></w:r></w:fldSimple>'
            '<w:ins w:id="1" w:author="a"><w:r><w:t>x</w:t></w:r></w:ins></w:p>')),
        "no-stories": fx.parts(doc_rels=""),
    }


def main():
    root = sys.argv[1]
    os.makedirs(os.path.join(root, "open"), exist_ok=True)
    os.makedirs(os.path.join(root, "edit"), exist_ok=True)
    made = {name: package(entries) for name, entries in documents().items()}
    for name, data in made.items():
        open(os.path.join(root, "open", name + ".docx"), "wb").write(data)
    names = sorted(made)
    for i, first in enumerate(names):
        second = names[(i + 1) % len(names)]
        pair = struct.pack("<I", len(made[first])) + made[first] + made[second]
        open(os.path.join(root, "edit", f"{first}+{second}"), "wb").write(pair)


if __name__ == "__main__":
    main()
