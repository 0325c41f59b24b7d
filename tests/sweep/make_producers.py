#!/usr/bin/python3
"""Documents written by other producers, into $SWEEP_DIR: LibreOffice (lo/: from flat ODF with
headers, first-page and even headers, two sections, fields, a table and a picture in the header,
and from plain text, HTML, .doc, .rtf and .odt; rt/: round trips of corpus documents),
python-docx (pd/), pandoc with corpus reference documents (pandoc/), ZIP variants made by
Info-ZIP (zipv/) and AbiWord (abi/). A producer that is not installed is left out.

Run make_variants.py first: the ZIP variants are made from one of its documents.
"""
import base64, glob, os, shutil, struct, subprocess, sys, zlib
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import CORPUS, SWEEP, soffice


def png(w, h, rgb):
    raw = b''.join(b'\x00' + bytes(rgb) * w for _ in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def folder(name):
    path = os.path.join(SWEEP, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def have(tool):
    return shutil.which(tool) is not None


src = folder('src')
logo = os.path.join(src, 'logo.png')
open(logo, 'wb').write(png(40, 20, (200, 30, 30)))
image = base64.b64encode(png(40, 20, (200, 30, 30))).decode()

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"')
HEADER_TABLE = (f'<table:table table:name="HT"><table:table-column table:number-columns-repeated="2"/>'
                f'<table:table-row><table:table-cell><text:p>CellA</text:p></table:table-cell>'
                f'<table:table-cell><text:p><draw:frame draw:name="logo" text:anchor-type="as-char" '
                f'svg:width="1cm" svg:height="0.5cm"><draw:image><office:binary-data>{image}'
                f'</office:binary-data></draw:image></draw:frame>CellB</text:p></table:table-cell>'
                f'</table:table-row></table:table>')
FIRST = ('<style:header-first><text:p text:style-name="Header">LoFirstHeader '
         '<text:date>2024-01-01</text:date></text:p></style:header-first>')
EVEN = '<style:header-left><text:p text:style-name="Header">LoEvenHeader</text:p></style:header-left>'
FIRST_FOOTER = '<style:footer-first><text:p text:style-name="Footer">LoFirstFooter</text:p></style:footer-first>'


def fodt(first_and_even):
    extra = FIRST + EVEN + FIRST_FOOTER if first_and_even else ''
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles><style:style style:name="Standard" style:family="paragraph"/>
<style:style style:name="Header" style:family="paragraph"><style:text-properties fo:font-size="10pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Footer" style:family="paragraph"><style:text-properties fo:font-style="italic"/></style:style></office:styles>
<office:automatic-styles><style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/><style:header-style><style:header-footer-properties fo:min-height="1cm"/></style:header-style><style:footer-style><style:header-footer-properties fo:min-height="1cm"/></style:footer-style></style:page-layout>
<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard" style:master-page-name="Second"><style:paragraph-properties fo:break-before="page"/></style:style></office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1">
<style:header><text:p text:style-name="Header">LoHeader page <text:page-number text:select-page="current">1</text:page-number> of <text:page-count>3</text:page-count></text:p>{HEADER_TABLE}</style:header>
<style:footer><text:p text:style-name="Footer">LoFooter <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>{extra}</style:master-page>
<style:master-page style:name="Second" style:page-layout-name="pm1"><style:header><text:p text:style-name="Header">SecondSectionHeader</text:p></style:header>
<style:footer><text:p text:style-name="Footer">SecondSectionFooter</text:p></style:footer></style:master-page></office:master-styles>
<office:body><office:text><text:p text:style-name="Standard">Body page one.</text:p>
<text:p text:style-name="P1">Body in second section.</text:p></office:text></office:body></office:document>'''


if have('soffice'):
    lo = folder('lo')
    open(os.path.join(src, 'lo-full.fodt'), 'w').write(fodt(True))
    open(os.path.join(src, 'lo-tablelast.fodt'), 'w').write(fodt(False))
    open(os.path.join(src, 'lo-plain.fodt'), 'w').write(
        f'<?xml version="1.0" encoding="UTF-8"?><office:document {NS} office:version="1.3" '
        'office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text>'
        '<text:p>Plain body without header.</text:p></office:text></office:body></office:document>')
    open(os.path.join(src, 'plain.txt'), 'w').write('Just text\nSecond line\n')
    open(os.path.join(src, 'page.html'), 'w').write(
        '<html><body><h1>Title</h1><p>Para <b>bold</b></p><table border=1><tr><td>a</td>'
        '<td>b</td></tr></table></body></html>')
    docx = 'docx:MS Word 2007 XML'
    for name in ('lo-full.fodt', 'lo-tablelast.fodt', 'lo-plain.fodt', 'plain.txt', 'page.html'):
        soffice(['--convert-to', docx, '--outdir', lo, os.path.join(src, name)], timeout=300)
    # The same content through the other formats LibreOffice writes.
    for kind in ('doc', 'rtf', 'odt'):
        soffice(['--convert-to', kind, '--outdir', src, os.path.join(src, 'lo-full.fodt')], timeout=300)
        renamed = os.path.join(src, f'lo-full-{kind}.{kind}')
        shutil.move(os.path.join(src, f'lo-full.{kind}'), renamed)
        soffice(['--convert-to', docx, '--outdir', lo, renamed], timeout=300)
    # Round trips of corpus documents that have a header or a footer.
    rt_in, rt = folder('rtin'), folder('rt')
    with open(os.path.join(CORPUS, 'MANIFEST.tsv')) as manifest:
        rows = [line.split('\t') for line in manifest.read().splitlines()[1:]]
    picked = [r[0] for r in rows if not r[0].startswith('bad/') and 'yes' in (r[7], r[8])][::3][:30]
    for name in picked:
        shutil.copy(os.path.join(CORPUS, name), os.path.join(rt_in, 'rt-' + ''.join(
            c if c.isalnum() or c in '._-' else '_' for c in name)))
    soffice(['--convert-to', docx, '--outdir', rt] + sorted(glob.glob(rt_in + '/*')), timeout=1800)

try:
    import docx as pydocx
    from docx.enum.section import WD_SECTION
    from docx.shared import Inches
    pd = folder('pd')
    d = pydocx.Document(); s = d.sections[0]
    s.header.paragraphs[0].text = 'PdHeader'; s.footer.paragraphs[0].text = 'PdFooter'
    d.add_paragraph('body'); d.save(os.path.join(pd, 'pd-simple.docx'))
    d = pydocx.Document(); s = d.sections[0]; s.different_first_page_header_footer = True
    s.header.paragraphs[0].text = 'PdDefault'; s.first_page_header.paragraphs[0].text = 'PdFirst'
    s.first_page_footer.paragraphs[0].text = 'PdFirstFooter'
    d.add_paragraph('body'); d.save(os.path.join(pd, 'pd-firstpage.docx'))
    d = pydocx.Document(); d.add_paragraph('sec1')
    s2 = d.add_section(WD_SECTION.NEW_PAGE); s2.header.is_linked_to_previous = False
    s2.header.paragraphs[0].text = 'Sec2Header'; d.add_paragraph('sec2')
    s3 = d.add_section(WD_SECTION.NEW_PAGE); s3.footer.is_linked_to_previous = False
    s3.footer.paragraphs[0].text = 'Sec3Footer'; d.save(os.path.join(pd, 'pd-sections.docx'))
    for name, body_too in (('pd-pic-shared.docx', True), ('pd-pic-header.docx', False)):
        d = pydocx.Document(); p = d.sections[0].header.paragraphs[0]
        p.add_run('Logo: '); p.add_run().add_picture(logo, width=Inches(0.5))
        d.add_paragraph('body')
        if body_too:
            d.add_picture(logo, width=Inches(0.5))
        d.save(os.path.join(pd, name))
    d = pydocx.Document(); s = d.sections[0]; s.header.paragraphs[0].text = 'Above table'
    t = s.header.add_table(1, 2, Inches(6)); t.cell(0, 0).text = 'T1'; t.cell(0, 1).text = 'T2'
    d.add_paragraph('body'); d.save(os.path.join(pd, 'pd-table.docx'))
    d = pydocx.Document(); s = d.sections[0]
    s.header.paragraphs[0].add_run('Bold').bold = True; s.header.add_paragraph('')
    d.add_paragraph('body'); d.save(os.path.join(pd, 'pd-emptylast.docx'))
except ImportError:
    pass

if have('pandoc'):
    pandoc = folder('pandoc')
    md = os.path.join(src, 'in.md')
    open(md, 'w').write('# Title\n\nSome *text* with a [link](https://example.com).\n\n| a | b |\n|---|---|\n'
                        f'| 1 | 2 |\n\n![logo]({logo})\n')
    subprocess.run(['pandoc', md, '-o', os.path.join(pandoc, 'pandoc-plain.docx')], check=True)
    references = ['poi__headerPic.docx', 'docxcompose__header_with_image.docx', 'pydocx__sct-first-page-hdrftr.docx',
                  'docx4j__odd_even_different_first_page.docx', 'unstructured__docx-hdrftr.docx']
    for name in references:
        subprocess.run(['pandoc', md, '--reference-doc', os.path.join(CORPUS, name), '-o',
                        os.path.join(pandoc, 'pandoc-ref-' + name)], check=True)
    if os.path.exists(os.path.join(SWEEP, 'lo', 'lo-full.docx')):
        subprocess.run(['pandoc', md, '--reference-doc', os.path.join(SWEEP, 'lo', 'lo-full.docx'), '-o',
                        os.path.join(pandoc, 'pandoc-ref-lofull.docx')], check=True)

base = os.path.join(SWEEP, 'hand', 'header-with-picture.docx')
if have('zip') and os.path.exists(base):
    zipv = folder('zipv')
    unpacked = folder('unpacked')
    subprocess.run(['unzip', '-q', base, '-d', unpacked], check=True)
    members = ['[Content_Types].xml', '_rels', 'word']
    def pack(name, *options):
        # -nw: "[Content_Types].xml" is a name, not a pattern.
        subprocess.run(['zip', '-q', '-nw', '-X', '-r', *options, os.path.join(zipv, name), *members],
                       cwd=unpacked, check=True)
    pack('zip64-real.docx', '-fz')
    pack('bzip2.docx', '-Z', 'bzip2')
    pack('encrypted.docx', '-P', 'secret')
    pack('stored-zip.docx', '-0')
    subprocess.run(['zip', '-q', '-r', os.path.join(zipv, 'with-dirs.docx'), '.'], cwd=unpacked, check=True)
    shutil.copy(base, os.path.join(zipv, 'comment.docx'))
    subprocess.run(['zip', '-q', '-z', os.path.join(zipv, 'comment.docx')], input=b'an archive comment\n', check=True)
    data = open(base, 'rb').read()
    open(os.path.join(zipv, 'prefixed.docx'), 'wb').write(b'MZ-stub-prefix-bytes' + data)
    open(os.path.join(zipv, 'trailing.docx'), 'wb').write(data + b'trailing-garbage')

if have('abiword'):
    abi = folder('abi')
    inputs = [os.path.join(src, 'lo-full-odt.odt'), os.path.join(src, 'lo-full-rtf.rtf'),
              os.path.join(SWEEP, 'pd', 'pd-firstpage.docx')]
    for path in inputs:
        if os.path.exists(path):
            stem = os.path.splitext(os.path.basename(path))[0]
            subprocess.run(['abiword', '--to=docx', '-o', os.path.join(abi, f'abi-{stem}.docx'), path],
                           capture_output=True, timeout=300)

for name in ('lo', 'rt', 'pd', 'pandoc', 'zipv', 'abi'):
    path = os.path.join(SWEEP, name)
    if os.path.isdir(path):
        print(name, len(glob.glob(path + '/*.docx')), 'documents')
