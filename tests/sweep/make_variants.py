#!/usr/bin/python3
"""Hand-made .docx variants of what real producers write, into $SWEEP_DIR/hand: header shapes
(trailing tables, content controls, fields, links, tracked changes, custom XML, text boxes),
section properties, part names (escaped, upper case, absolute, in subfolders), encodings
(UTF-16, Latin-1) and ZIP forms (stored, zip64, data descriptors, extra fields)."""
import io, os, struct, zipfile, zlib, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import SWEEP

OUT = os.path.join(SWEEP, 'hand')
W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
RT = R + '/'
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
NS = (f'xmlns:w="{W}" xmlns:r="{R}" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'mc:Ignorable="w14"')
HDR_T = 'application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml'
FTR_T = 'application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml'

def png(w, h, rgb):
    raw = b''.join(b'\x00' + bytes(rgb) * w for _ in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')

STYLES = DECL + f'''<w:styles xmlns:w="{W}"><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault></w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style><w:style w:type="paragraph" w:styleId="Header"><w:name w:val="header"/><w:basedOn w:val="Normal"/></w:style><w:style w:type="paragraph" w:styleId="Footer"><w:name w:val="footer"/><w:basedOn w:val="Normal"/></w:style><w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/><w:rPr><w:color w:val="0563C1"/><w:u w:val="single"/></w:rPr></w:style></w:styles>'''
SETTINGS = DECL + f'<w:settings xmlns:w="{W}"><w:view w:val="web"/><w:zoom w:percent="100"/><w:evenAndOddHeaders/></w:settings>'

def hdr(inner, root='hdr'):
    return DECL + f'<w:{root} {NS}>{inner}</w:{root}>'

def p(text, ppr='<w:pPr><w:pStyle w:val="Header"/></w:pPr>', rpr=''):
    return f'<w:p>{ppr}<w:r>{rpr}<w:t xml:space="preserve">{text}</w:t></w:r></w:p>'

SECT = ('<w:sectPr>{refs}<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" '
        'w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/>{extra}</w:sectPr>')

class Doc:
    def __init__(self, name):
        self.name = name
        self.header = hdr(p('OldHeader'))
        self.footer = hdr(p('OldFooter', '<w:pPr><w:pStyle w:val="Footer"/></w:pPr>'), 'ftr')
        self.header_name = 'word/header1.xml'
        self.footer_name = 'word/footer1.xml'
        self.header_target = 'header1.xml'
        self.footer_target = 'footer1.xml'
        self.header_override = '/word/header1.xml'
        self.footer_override = '/word/footer1.xml'
        self.body_before = '<w:p><w:r><w:t>Body text.</w:t></w:r></w:p>'
        self.sect_in_p = False
        self.sect_extra = ''
        self.refs = '<w:headerReference w:type="default" r:id="rIdH"/><w:footerReference w:type="default" r:id="rIdF"/>'
        self.extra_parts = []   # (name, bytes)
        self.extra_overrides = ''
        self.extra_defaults = ''
        self.header_rels = ''
        self.doc_rels = ''
        self.ct_comment = False
        self.compress = zipfile.ZIP_DEFLATED
        self.zip64 = False
        self.descriptors = False
        self.extra_field = False
        self.main_name = 'word/document.xml'
        self.order = None

    def parts(self):
        sect = SECT.format(refs=self.refs, extra=self.sect_extra)
        if self.sect_in_p:
            body = self.body_before + f'<w:p><w:pPr>{sect}</w:pPr><w:r><w:t>Last paragraph.</w:t></w:r></w:p>'
        else:
            body = self.body_before + sect
        main_dir = self.main_name.rsplit('/', 1)[0] + '/' if '/' in self.main_name else ''
        document = DECL + f'<w:document {NS}><w:body>{body}</w:body></w:document>'
        ct = DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        if self.ct_comment:
            ct += '<!-- written by hand -->'
        ct += ('<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>' + self.extra_defaults +
               f'<Override PartName="/{self.main_name}" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
               f'<Override PartName="/{main_dir}styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
               f'<Override PartName="/{main_dir}settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>')
        if self.header_override:
            ct += f'<Override PartName="{self.header_override}" ContentType="{HDR_T}"/>'
        if self.footer_override:
            ct += f'<Override PartName="{self.footer_override}" ContentType="{FTR_T}"/>'
        ct += self.extra_overrides
        if self.ct_comment:
            ct += '<!-- end -->'
        ct += '</Types>'
        rels = DECL + f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="{RT}officeDocument" Target="{self.main_name}"/></Relationships>'
        drels = (DECL + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 f'<Relationship Id="rIdS" Type="{RT}styles" Target="styles.xml"/>'
                 f'<Relationship Id="rIdT" Type="{RT}settings" Target="settings.xml"/>'
                 + (f'<Relationship Id="rIdH" Type="{RT}header" Target="{self.header_target}"/>' if self.header_target else '')
                 + (f'<Relationship Id="rIdF" Type="{RT}footer" Target="{self.footer_target}"/>' if self.footer_target else '')
                 + self.doc_rels + '</Relationships>')
        main_base = self.main_name.rsplit('/', 1)[-1]
        out = [('[Content_Types].xml', ct), ('_rels/.rels', rels), (self.main_name, document),
               (f'{main_dir}_rels/{main_base}.rels', drels), (f'{main_dir}styles.xml', STYLES),
               (f'{main_dir}settings.xml', SETTINGS)]
        if self.header_name:
            out.append((self.header_name, self.header))
        if self.footer_name:
            out.append((self.footer_name, self.footer))
        if self.header_rels:
            hn = self.header_name.rsplit('/', 1)
            out.append((f'{hn[0]}/_rels/{hn[1]}.rels', DECL + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + self.header_rels + '</Relationships>'))
        out += self.extra_parts
        if getattr(self, 'no_settings', False):
            out = [(n, b) for n, b in out if not n.endswith('settings.xml')]
            out = [(n, b.replace(f'<Relationship Id="rIdT" Type="{RT}settings" Target="settings.xml"/>', '') if n.endswith('.rels') else b) for n, b in out]
        if getattr(self, 'main_utf16', False):
            out = [(n, b.replace('encoding="UTF-8"', 'encoding="UTF-16"').encode('utf-16') if n == self.main_name else b) for n, b in out]
        if self.name == 'track-revisions-on':
            out = [(n, b.replace('<w:zoom', '<w:trackRevisions/><w:zoom') if n.endswith('settings.xml') else b) for n, b in out]
        return out

    def write(self):
        path = os.path.join(OUT, self.name + '.docx')
        raw = io.BytesIO()

        class Unseekable(io.RawIOBase):
            def __init__(s, b): s.b = b
            def write(s, d): return s.b.write(d)
            def writable(s): return True
            def tell(s): return s.b.tell()
        target = Unseekable(raw) if self.descriptors else raw
        with zipfile.ZipFile(target, 'w') as z:
            for name, data in self.parts():
                if isinstance(data, str):
                    data = data.encode('utf-8') if not name.endswith('#utf16') else data
                info = zipfile.ZipInfo(name, (2024, 1, 2, 3, 4, 6))
                info.compress_type = self.compress
                if self.extra_field:
                    # an "extended timestamp" extra field, as Info-ZIP writes
                    info.extra = struct.pack('<HHBI', 0x5455, 5, 1, 1704164646)
                with z.open(info, 'w', force_zip64=self.zip64) as f:
                    f.write(data)
        open(path, 'wb').write(raw.getvalue())
        return path

docs = []
def make(name):
    d = Doc(name); docs.append(d); return d

make('base')
d = make('empty-last-para-mark-bold'); d.header = hdr(p('Plain') + '<w:p><w:pPr><w:pStyle w:val="Header"/><w:rPr><w:b/><w:color w:val="FF0000"/></w:rPr></w:pPr></w:p>')
d = make('ends-table'); d.header = hdr(p('Above') + f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/></w:tcPr>{p("InTable")}</w:tc></w:tr></w:tbl>')
d = make('ends-block-sdt'); d.header = hdr(p('Above') + f'<w:sdt><w:sdtPr><w:id w:val="12"/></w:sdtPr><w:sdtContent>{p("InSdt")}</w:sdtContent></w:sdt>')
d = make('sdt-wraps-all'); d.header = hdr(f'<w:sdt><w:sdtPr><w:id w:val="13"/><w:docPartObj><w:docPartGallery w:val="Page Numbers (Top of Page)"/><w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent>{p("Wrapped")}</w:sdtContent></w:sdt>')
d = make('ends-hyperlink'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t xml:space="preserve">See </w:t></w:r><w:hyperlink r:id="rIdL"><w:r><w:rPr><w:rStyle w:val="Hyperlink"/></w:rPr><w:t>site</w:t></w:r></w:hyperlink></w:p>'); d.header_rels = f'<Relationship Id="rIdL" Type="{RT}hyperlink" Target="https://example.com/" TargetMode="External"/>'
d = make('ends-fldsimple'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t xml:space="preserve">Page </w:t></w:r><w:fldSimple w:instr=" PAGE \\* MERGEFORMAT "><w:r><w:rPr><w:noProof/></w:rPr><w:t>1</w:t></w:r></w:fldSimple></w:p>')
d = make('ends-fldchar'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t xml:space="preserve">Page </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:rPr><w:noProof/></w:rPr><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>')
d = make('ends-ins-del'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t xml:space="preserve">Kept </w:t></w:r><w:ins w:id="1" w:author="A" w:date="2024-01-01T00:00:00Z"><w:r><w:rPr><w:i/></w:rPr><w:t>inserted</w:t></w:r></w:ins><w:del w:id="2" w:author="A" w:date="2024-01-01T00:00:00Z"><w:r><w:rPr><w:strike/></w:rPr><w:delText>deleted</w:delText></w:r></w:del></w:p>')
d = make('ends-altcontent'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t>Shape:</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="914400" cy="228600"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/><wp:docPr id="1" name="Text Box 1"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="228600"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>BoxText</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:rect style="width:72pt;height:18pt"><v:textbox><w:txbxContent><w:p><w:r><w:t>BoxText</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>')
d = make('bookmarkend-after-run'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:bookmarkStart w:id="0" w:name="hb"/><w:r><w:t>Marked</w:t></w:r><w:bookmarkEnd w:id="0"/></w:p><w:bookmarkStart w:id="1" w:name="x"/><w:bookmarkEnd w:id="1"/>')
d = make('titlepg-val-0'); d.sect_extra = '<w:titlePg w:val="0"/>'
d = make('titlepg-false-first-ref'); d.sect_extra = '<w:titlePg w:val="false"/>'; d.refs += '<w:headerReference w:type="first" r:id="rIdH2"/>'; d.doc_rels = f'<Relationship Id="rIdH2" Type="{RT}header" Target="header2.xml"/>'; d.extra_parts = [('word/header2.xml', hdr(p('FirstOnlyHeader')))]; d.extra_overrides = f'<Override PartName="/word/header2.xml" ContentType="{HDR_T}"/>'
d = make('titlepg-on-no-first'); d.sect_extra = '<w:titlePg/>'
d = make('sectpr-in-last-p'); d.sect_in_p = True
d = make('stored-entries'); d.compress = zipfile.ZIP_STORED
d = make('zip64'); d.zip64 = True
d = make('data-descriptors'); d.descriptors = True
d = make('extra-field'); d.extra_field = True
d = make('ct-comments'); d.ct_comment = True
d = make('upper-case-names'); d.header_name = 'word/Header1.xml'; d.header_target = 'Header1.xml'; d.header_override = '/WORD/HEADER1.XML'
d = make('absolute-target'); d.header_target = '/word/header1.xml'; d.footer_target = '/word/footer1.xml'
d = make('percent-space-names'); d.header_name = 'word/my header.xml'; d.header_target = 'my%20header.xml'; d.header_override = '/word/my%20header.xml'; d.footer_name = 'word/my footer.xml'; d.footer_target = 'my footer.xml'; d.footer_override = '/word/my%20footer.xml'
d = make('no-header-no-footer'); d.header_name = d.footer_name = None; d.header_target = d.footer_target = None; d.header_override = d.footer_override = None; d.refs = ''
d = make('header-with-picture'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t xml:space="preserve">Logo </w:t></w:r><w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="381000" cy="190500"/><wp:docPr id="1" name="Picture 1"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr><pic:cNvPr id="0" name="logo.png"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="rIdP"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="381000" cy="190500"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>'); d.header_rels = f'<Relationship Id="rIdP" Type="{RT}image" Target="media/image1.png"/>'; d.extra_parts = [('word/media/image1.png', png(30, 15, (0, 90, 200)))]
d = make('utf16-header'); d.header = hdr(p('Utf16Header')).replace('encoding="UTF-8"', 'encoding="UTF-16"').encode('utf-16')
d = make('no-declaration'); d.header = hdr(p('NoDecl')).replace(DECL, '')
d = make('default-namespace'); d.header = DECL + f'<hdr xmlns="{W}" xmlns:r="{R}"><p><pPr><pStyle val="Header"/></pPr><r><t>DefaultNs</t></r></p></hdr>'
d = make('main-elsewhere'); d.main_name = 'content/main.xml'; d.header_name = 'content/header1.xml'; d.footer_name = 'content/footer1.xml'; d.header_override = '/content/header1.xml'; d.footer_override = '/content/footer1.xml'
d = make('smarttag-customxml'); d.header = hdr('<w:customXml w:element="block"><w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:smartTag w:uri="urn:x" w:element="place"><w:r><w:t>Tagged</w:t></w:r></w:smartTag></w:p></w:customXml>')
d = make('ends-inline-sdt'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t xml:space="preserve">Name: </w:t></w:r><w:sdt><w:sdtPr><w:alias w:val="Author"/></w:sdtPr><w:sdtContent><w:r><w:rPr><w:b/></w:rPr><w:t>Jane</w:t></w:r></w:sdtContent></w:sdt></w:p>')
d = make('ends-br-ptab'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t>Left</w:t></w:r><w:r><w:ptab w:relativeTo="margin" w:alignment="right" w:leader="none"/><w:t>Right</w:t><w:br/></w:r></w:p>')
d = make('header-empty-element'); d.header = DECL + f'<w:hdr {NS}/>'
d = make('header-no-paragraph-only-sectpr-body'); d.header = hdr(''); 
d = make('dup-header-refs'); d.refs = '<w:headerReference w:type="default" r:id="rIdH"/><w:headerReference w:type="default" r:id="rIdH"/><w:footerReference w:type="default" r:id="rIdF"/>'
d = make('refs-after-pgsz'); d.refs = ''; d.sect_extra = '<w:titlePg w:val="0"/>'
for d in docs:
    if d.name == 'refs-after-pgsz':
        d.parts_orig = d.parts
        def parts(d=d):
            out = d.parts_orig()
            return [(n, (b.replace('<w:pgSz ', '<w:headerReference w:type="default" r:id="rIdH"/><w:pgSz ') if n == d.main_name else b)) for n, b in out]
        d.parts = parts
d = make('percent-entry-names'); d.header_name = 'word/my%20header.xml'; d.header_target = 'my%20header.xml'; d.header_override = '/word/my%20header.xml'; d.footer_name = 'word/f%C3%BC%C3%9Fe.xml'; d.footer_target = 'f%C3%BC%C3%9Fe.xml'; d.footer_override = '/word/f%C3%BC%C3%9Fe.xml'
d = make('percent-entry-picture'); d.header = docs[[x.name for x in docs].index('header-with-picture')].header; d.header_rels = f'<Relationship Id="rIdP" Type="{RT}image" Target="media/my%20logo.png"/>'; d.extra_parts = [('word/media/my%20logo.png', png(30, 15, (0, 90, 200)))]
d = make('ends-customxml-block'); d.header = hdr(p('Above') + '<w:customXml w:uri="urn:x" w:element="blk"><w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>InCustom</w:t></w:r></w:p></w:customXml>')
d = make('refs-out-of-order'); d.refs = ''; d.sect_extra = '<w:headerReference w:type="default" r:id="rIdH"/>'
d = make('header-in-subfolder-with-pic'); d.header_name = 'word/parts/hdr one.xml'.replace(' ', '%20'); d.header_target = 'parts/hdr%20one.xml'; d.header_override = '/word/parts/hdr%20one.xml'; d.header = docs[[x.name for x in docs].index('header-with-picture')].header; d.header_rels = f'<Relationship Id="rIdP" Type="{RT}image" Target="../media/image1.png"/>'; d.extra_parts = [('word/media/image1.png', png(30, 15, (0, 90, 200)))]
d = make('main-at-root'); d.main_name = 'document.xml'; d.header_name = 'header1.xml'; d.footer_name = 'footer1.xml'; d.header_override = '/header1.xml'; d.footer_override = '/footer1.xml'
d = make('dot-targets'); d.header_target = './header1.xml'; d.footer_target = '../word/footer1.xml'
d = make('comments-pis-in-header'); d.header = hdr('<!-- first -->' + p('Commented') + '<?mso-application progid="Word.Document"?><!-- last -->')
d = make('cdata-entities'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t><![CDATA[A<B>&]]></w:t></w:r><w:r><w:t>&#x41;&amp;&#9;</w:t></w:r></w:p>')
d = make('header-only-table'); d.header = hdr(f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/></w:tcPr><w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:rPr><w:i/></w:rPr><w:t>OnlyCell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>')
d = make('track-revisions-on'); d.header = hdr(p('Tracked'))
d = make('w14-paraids'); d.header = hdr('<w:p w14:paraId="1A2B3C4D" w14:textId="77777777"><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:t>Ids</w:t></w:r></w:p>')
d = make('rtl-header'); d.header = hdr('<w:p><w:pPr><w:pStyle w:val="Header"/><w:bidi/><w:jc w:val="right"/></w:pPr><w:r><w:rPr><w:rtl/><w:lang w:bidi="he-IL"/></w:rPr><w:t>שלום</w:t></w:r></w:p>')
d = make('sectpr-in-body-sdt'); d.body_before = '<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Cover Pages"/><w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent><w:p><w:r><w:t>Cover</w:t></w:r></w:p></w:sdtContent></w:sdt>'; d.sect_in_p = True
d = make('no-settings-part'); d.no_settings = True
d = make('header-rel-missing-target'); d.header_name = None; d.header_override = None
d = make('header-not-wellformed'); d.header = hdr(p('Broken')).replace('</w:hdr>', '')
d = make('main-utf16'); d.main_utf16 = True
d = make('latin1-header'); d.header = hdr(p('Caf\u00e9 Latin')).replace('encoding="UTF-8"', 'encoding="ISO-8859-1"').encode('latin-1')
os.makedirs(OUT, exist_ok=True)
for d in docs:
    d.write()
print(len(docs), 'documents')
