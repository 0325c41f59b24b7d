"""Small Word packages made in code for the robustness scripts: a main document whose section
has a default header and footer, with every piece open to change by a case."""

import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
CT_NS = "http://schemas.openxmlformats.org/package/2006/content-types"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
MAIN_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"
HDR_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"
FTR_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"
NS = f'xmlns:w="{W}" xmlns:r="{R}"'


def rel(rid, kind, target):
    return f'<Relationship Id="{rid}" Type="{R}/{kind}" Target="{target}"/>'


def header(inner):
    return f"{DECL}<w:hdr {NS}>{inner}</w:hdr>"


def footer(inner):
    return f"{DECL}<w:ftr {NS}>{inner}</w:ftr>"


def parts(header_xml=None, footer_xml=None, body="<w:p><w:r><w:t>Body</w:t></w:r></w:p>",
          doc_rels=None, header_type=HDR_TYPE, document_head="", document_tail="", extra=()):
    """The entries of a document as (name, bytes) pairs, in order."""
    if header_xml is None:
        header_xml = header("<w:p><w:r><w:t>Head</w:t></w:r></w:p>")
    if footer_xml is None:
        footer_xml = footer("<w:p><w:r><w:t>Foot</w:t></w:r></w:p>")
    if doc_rels is None:
        doc_rels = rel("rId10", "header", "header1.xml") + rel("rId11", "footer", "footer1.xml")
    content_types = (
        f'{DECL}<Types xmlns="{CT_NS}">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        f'<Override PartName="/word/document.xml" ContentType="{MAIN_TYPE}"/>'
        f'<Override PartName="/word/header1.xml" ContentType="{header_type}"/>'
        f'<Override PartName="/word/footer1.xml" ContentType="{FTR_TYPE}"/></Types>')
    document = (
        f"{DECL}{document_head}<w:document {NS}><w:body>{body}<w:sectPr>"
        '<w:headerReference w:type="default" r:id="rId10"/>'
        '<w:footerReference w:type="default" r:id="rId11"/>'
        f"</w:sectPr></w:body></w:document>{document_tail}")
    out = [
        ("[Content_Types].xml", content_types),
        ("_rels/.rels", f'{DECL}<Relationships xmlns="{PKG_RELS}">'
                        + rel("rId1", "officeDocument", "word/document.xml") + "</Relationships>"),
        ("word/document.xml", document),
        ("word/_rels/document.xml.rels",
         f'{DECL}<Relationships xmlns="{PKG_RELS}">{doc_rels}</Relationships>'),
        ("word/header1.xml", header_xml),
        ("word/footer1.xml", footer_xml),
    ]
    out.extend(extra)
    return [(n, b.encode() if isinstance(b, str) else b) for n, b in out]


def write(path, entries, zip64=False):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            with z.open(info, "w", force_zip64=zip64) as f:
                f.write(data)


def entry_texts(path):
    """Entry name -> uncompressed bytes, the way a reader sees the package."""
    with zipfile.ZipFile(path) as z:
        return {i.filename: z.read(i) for i in z.infolist()}
