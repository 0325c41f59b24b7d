#!/usr/bin/env python3
"""Writes the benchmark's documents into FOLDER. The same seed always gives the same files, so two
runs measure the same work.

--kind mixed (default): COUNT documents of mixed sizes. Most are text-only (a few to a few thousand
  paragraphs, with a header and a footer), about a third carry pictures (incompressible PNGs, half a
  megabyte to a few megabytes in all) and one is a 50 MB document.
--kind small: COUNT small text documents (5 to 300 paragraphs).
--kind pictures: COUNT documents with 0.5 to 4 MB of pictures and a few hundred paragraphs.
--kind text: text-only documents whose word/document.xml unpacks to about 1, 5, 20 and 50 MB.
--kind source: one document whose header and footer each hold SOURCE_MB of pictures, the source
  of a copy from a file.
--kind tree: COUNT empty files (a tenth of them .docx) in folders three levels deep, for the walk.

    make_corpus.py FOLDER [--kind mixed] [--count 1000] [--seed 1] [--big-mb 50] [--source-mb 30]
"""

import argparse
import os
import random
import struct
import zipfile
import zlib

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
RT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "http://schemas.openxmlformats.org/package/2006/content-types"
WML = "application/vnd.openxmlformats-officedocument.wordprocessingml"

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
         "labore et dolore magna aliqua quarterly report revenue margin outlook board review").split()


def png(width, height, rng):
    """A valid PNG of random pixels, stored without compression so it does not shrink in the zip."""
    raw = bytearray()
    row = width * 3
    for _ in range(height):
        raw.append(0)
        raw += rng.randbytes(row)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 0)) +
            chunk(b"IEND", b""))


def sentence(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(6, 30)))


def drawing(rid, n):
    emu = 1828800
    return (
        f'<w:r><w:drawing><wp:inline><wp:extent cx="{emu}" cy="{emu}"/><wp:docPr id="{n}" name="Picture {n}"/>'
        f'<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
        f'<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
        f'<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">'
        f'<pic:nvPicPr><pic:cNvPr id="{n}" name="image{n}.png"/><pic:cNvPicPr/></pic:nvPicPr>'
        f'<pic:blipFill><a:blip r:embed="{rid}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
        f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{emu}" cy="{emu}"/></a:xfrm>'
        f'<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>'
        f'</wp:inline></w:drawing></w:r>')


def story(tag, text, pictures=""):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:{tag} xmlns:w="{W}" xmlns:r="{R}" '
            f'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing">'
            f'<w:p><w:pPr><w:jc w:val="center"/></w:pPr>'
            f'<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">{text}</w:t></w:r>{pictures}</w:p></w:{tag}>')


def pictures_of(rng, image_bytes):
    images = []
    while image_bytes > 0:
        side = max(16, min(1024, int((min(image_bytes, 3_000_000) / 3) ** 0.5)))
        data = png(side, side, rng)
        images.append(data)
        image_bytes -= len(data)
    return images


def write_document(path, rng, paragraphs, image_bytes, story_image_bytes=0):
    images = pictures_of(rng, image_bytes)
    story_images = {tag: pictures_of(rng, story_image_bytes) for tag in ("hdr", "ftr")}

    body = []
    for i in range(paragraphs):
        body.append(f'<w:p><w:r><w:t xml:space="preserve">{sentence(rng)}</w:t></w:r></w:p>')
    for n, _ in enumerate(images, start=1):
        body.insert(rng.randint(0, len(body)), f'<w:p>{drawing(f"rIdImg{n}", n)}</w:p>')

    document = (
        f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        f'<w:document xmlns:w="{W}" xmlns:r="{R}" '
        f'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"><w:body>'
        + "".join(body) +
        '<w:sectPr><w:headerReference w:type="default" r:id="rIdHdr"/>'
        '<w:footerReference w:type="default" r:id="rIdFtr"/>'
        '<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
        'w:left="1440" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr></w:body></w:document>')

    rels = [f'<Relationship Id="rIdHdr" Type="{RT}/header" Target="header1.xml"/>',
            f'<Relationship Id="rIdFtr" Type="{RT}/footer" Target="footer1.xml"/>',
            f'<Relationship Id="rIdSet" Type="{RT}/settings" Target="settings.xml"/>',
            f'<Relationship Id="rIdSty" Type="{RT}/styles" Target="styles.xml"/>']
    rels += [f'<Relationship Id="rIdImg{n}" Type="{RT}/image" Target="media/image{n}.png"/>'
             for n, _ in enumerate(images, start=1)]

    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="{CT}">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Default Extension="png" ContentType="image/png"/>'
                   f'<Override PartName="/word/document.xml" ContentType="{WML}.document.main+xml"/>'
                   f'<Override PartName="/word/header1.xml" ContentType="{WML}.header+xml"/>'
                   f'<Override PartName="/word/footer1.xml" ContentType="{WML}.footer+xml"/>'
                   f'<Override PartName="/word/settings.xml" ContentType="{WML}.settings+xml"/>'
                   f'<Override PartName="/word/styles.xml" ContentType="{WML}.styles+xml"/></Types>')
        z.writestr("_rels/.rels",
                   f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_RELS}">'
                   f'<Relationship Id="rId1" Type="{RT}/officeDocument" Target="word/document.xml"/>'
                   '</Relationships>')
        z.writestr("word/document.xml", document)
        z.writestr("word/_rels/document.xml.rels",
                   f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_RELS}">'
                   + "".join(rels) + '</Relationships>')
        for tag, name, text in (("hdr", "header1", "Benchmark header"), ("ftr", "footer1", "Benchmark footer")):
            runs = "".join(drawing(f"rIdPic{n}", 1000 + n) for n, _ in enumerate(story_images[tag], start=1))
            z.writestr(f"word/{name}.xml", story(tag, text, runs))
            if story_images[tag]:
                z.writestr(f"word/_rels/{name}.xml.rels",
                           f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_RELS}">'
                           + "".join(f'<Relationship Id="rIdPic{n}" Type="{RT}/image" Target="media/{name}-{n}.png"/>'
                                     for n, _ in enumerate(story_images[tag], start=1))
                           + '</Relationships>')
                for n, data in enumerate(story_images[tag], start=1):
                    z.writestr(f"word/media/{name}-{n}.png", data)
        z.writestr("word/settings.xml",
                   f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:settings xmlns:w="{W}">'
                   '<w:evenAndOddHeaders/><w:defaultTabStop w:val="708"/></w:settings>')
        z.writestr("word/styles.xml",
                   f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles xmlns:w="{W}">'
                   '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
                   '</w:styles>')
        for n, data in enumerate(images, start=1):
            z.writestr(f"word/media/image{n}.png", data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--big-mb", type=int, default=50)
    parser.add_argument("--source-mb", type=int, default=30)
    parser.add_argument("--kind", default="mixed",
                        choices=("mixed", "small", "pictures", "text", "source", "tree"))
    args = parser.parse_args()

    rng = random.Random(args.seed)
    os.makedirs(args.folder, exist_ok=True)
    name = lambda i: os.path.join(args.folder, f"doc{i:04d}.docx")
    if args.kind == "small":
        for i in range(args.count):
            write_document(name(i), rng, rng.randint(5, 300), 0)
        return
    if args.kind == "pictures":
        for i in range(args.count):
            write_document(name(i), rng, rng.randint(20, 400), rng.randint(500_000, 4_000_000))
        return
    if args.kind == "text":
        # About 150 bytes of document.xml per paragraph.
        sizes = [1] * 6 + [5] * 3 + [20] * 2 + [50]
        for i, mb in enumerate(sizes):
            write_document(name(i), rng, mb * 1_000_000 // 150, 0)
        return
    if args.kind == "source":
        write_document(os.path.join(args.folder, "source.docx"), rng, 20, 0, args.source_mb * 1_000_000)
        return
    if args.kind == "tree":
        for i in range(args.count):
            folder = os.path.join(args.folder, f"a{i % 10}", f"b{i // 10 % 10}", f"c{i // 100 % 100}")
            os.makedirs(folder, exist_ok=True)
            open(os.path.join(folder, f"f{i}.docx" if i % 7 == 0 else f"f{i}.txt"), "w").close()
        return
    for i in range(args.count):
        path = os.path.join(args.folder, f"doc{i:04d}.docx")
        if i == 0:
            write_document(path, rng, 200, args.big_mb * 1_000_000)
        elif i % 3 == 0:
            write_document(path, rng, rng.randint(20, 400), rng.randint(500_000, 4_000_000))
        else:
            write_document(path, rng, rng.randint(5, 3000), 0)


if __name__ == "__main__":
    main()
