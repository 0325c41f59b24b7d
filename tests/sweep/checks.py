#!/usr/bin/python3
"""What the sweep checks in a package, and where it finds its tools and documents.

FOLIOSET_CLI    the folioset-cli to run (default: build/dev/bin/folioset-cli of this tree)
SWEEP_DIR       scratch folder for made documents and results (default: /tmp/folioset-sweep)
CORPUS_DIR      the shared corpus (default: ../shared/corpus beside this tree)
"""
import glob, os, re, shutil, struct, subprocess, sys, zipfile
from lxml import etree
import docx

TREE = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
CLI = os.environ.get('FOLIOSET_CLI', os.path.join(TREE, 'build', 'dev', 'bin', 'folioset-cli'))
SWEEP = os.environ.get('SWEEP_DIR', '/tmp/folioset-sweep')
CORPUS = os.environ.get('CORPUS_DIR', os.path.join(TREE, '..', 'shared', 'corpus'))
LO_PROFILE = 'file://' + os.path.join(SWEEP, 'lo-profile')


def soffice(args, **kw):
    """LibreOffice headless, with a profile of its own in the scratch folder."""
    env = dict(os.environ, HOME=os.path.join(SWEEP, 'lo-home'))
    return subprocess.run(['soffice', '-env:UserInstallation=' + LO_PROFILE, '--headless'] + args,
                          capture_output=True, env=env, **kw)
W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
WS = 'http://purl.oclc.org/ooxml/wordprocessingml/main'
RNS = ('http://schemas.openxmlformats.org/officeDocument/2006/relationships', 'http://purl.oclc.org/ooxml/officeDocument/relationships')
PKG_R = 'http://schemas.openxmlformats.org/package/2006/relationships'
CT = 'http://schemas.openxmlformats.org/package/2006/content-types'
WP = ('http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing', 'http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing')

SECT_ORDER = ['headerReference', 'footerReference', 'footnotePr', 'endnotePr', 'type', 'pgSz', 'pgMar', 'paperSrc',
              'pgBorders', 'lnNumType', 'pgNumType', 'cols', 'formProt', 'vAlign', 'noEndnote', 'titlePg',
              'textDirection', 'bidi', 'rtlGutter', 'docGrid', 'printerSettings', 'footnoteColumns', 'sectPrChange']


def raw_entries(path):
    out = {}
    with open(path, 'rb') as f, zipfile.ZipFile(path) as z:
        for i in z.infolist():
            f.seek(i.header_offset)
            h = f.read(30)
            n, e = struct.unpack('<HH', h[26:30])
            f.seek(i.header_offset + 30 + n + e)
            out[i.filename] = (i.compress_type, i.CRC, f.read(i.compress_size))
    return out


def norm(name):
    from urllib.parse import unquote
    return unquote(name.lstrip('/')).lower()


def resolve(source, target):
    from urllib.parse import unquote
    target = target.split('#')[0]
    if target.startswith('/'):
        path = target
    else:
        folder = source.rsplit('/', 1)[0] + '/' if '/' in source else ''
        path = folder + target
    segs = []
    for s in path.split('/'):
        if s in ('', '.'):
            continue
        if s == '..':
            if segs:
                segs.pop()
            continue
        segs.append(s)
    return '/'.join(segs)


def rels_name(part):
    if '/' in part:
        d, b = part.rsplit('/', 1)
        return f'{d}/_rels/{b}.rels'
    return f'_rels/{part}.rels'


class Pkg:
    def __init__(self, path):
        self.z = zipfile.ZipFile(path)
        self.names = {norm(n): n for n in self.z.namelist() if not n.endswith('/')}
        self.xml = {}

    def read(self, name):
        return self.z.read(self.names[norm(name)])

    def has(self, name):
        return norm(name) in self.names

    def tree(self, name):
        if norm(name) not in self.xml:
            self.xml[norm(name)] = etree.fromstring(self.read(name))
        return self.xml[norm(name)]

    def rels(self, part):
        rn = rels_name(part)
        if not self.has(rn):
            return []
        out = []
        for r in self.tree(rn):
            if r.tag == f'{{{PKG_R}}}Relationship':
                out.append((r.get('Id'), r.get('Type'), r.get('Target'), (r.get('TargetMode') or '').lower() == 'external'))
        return out

    def main(self):
        for rid, t, target, ext in self.rels(''):
            if t.endswith('/officeDocument'):
                return self.names[norm(resolve('', target))]

    def content_type(self, name):
        root = self.tree('[Content_Types].xml')
        for e in root:
            if e.tag == f'{{{CT}}}Override' and norm(e.get('PartName')) == norm(name):
                return e.get('ContentType')
        from urllib.parse import unquote
        ext = name.rsplit('.', 1)[-1].lower() if '.' in name.rsplit('/', 1)[-1] else ''
        for e in root:
            if e.tag == f'{{{CT}}}Default' and e.get('Extension', '').lower() == ext:
                return e.get('ContentType')
        return None

    def first_sect(self):
        doc = self.tree(self.main())
        wn = doc.tag.split('}')[0][1:]
        for s in doc.iter(f'{{{wn}}}sectPr'):
            par = s.getparent()
            if par.tag == f'{{{wn}}}pPr' and par.getparent().tag == f'{{{wn}}}p':
                return s, wn
            if par.tag == f'{{{wn}}}body':
                return s, wn
        return None, wn

    def first_page_story(self, kind):
        s, wn = self.first_sect()
        if s is None:
            return None
        t = s.find(f'{{{wn}}}titlePg')
        title = t is not None and t.get(f'{{{wn}}}val', 'true') not in ('0', 'false', 'off')
        want = 'first' if title else 'default'
        for ref in s.findall(f'{{{wn}}}{kind}Reference'):
            if ref.get(f'{{{wn}}}type', 'default') == want:
                rid = None
                for rn in RNS:
                    rid = rid or ref.get(f'{{{rn}}}id')
                for i, ty, target, ext in self.rels(self.main()):
                    if i == rid:
                        return self.names.get(norm(resolve(self.main(), target)))
        return None


def story_text(pkg, part):
    if part is None:
        return None
    root = pkg.tree(part)
    wn = root.tag.split('}')[0][1:]
    paras = []
    for p in root.iter(f'{{{wn}}}p'):
        # skip text-box paragraphs
        anc = p.getparent()
        inbox = False
        while anc is not None:
            if anc.tag in (f'{{{wn}}}txbxContent',):
                inbox = True
            anc = anc.getparent()
        if inbox:
            continue
        s = ''
        for e in p.iter(f'{{{wn}}}t', f'{{{wn}}}tab'):
            # skip text inside text boxes nested in this paragraph
            a = e.getparent(); skip = False
            while a is not None and a is not p:
                if a.tag == f'{{{wn}}}txbxContent' or a.tag == f'{{{wn}}}del':
                    skip = True
                a = a.getparent()
            if skip:
                continue
            if e.tag.endswith('}tab'):
                if e.getparent().tag.endswith('}r'):
                    s += '\t'
            else:
                s += e.text or ''
        paras.append(s)
    return paras


def structural_checks(path):
    problems = []
    pkg = Pkg(path)
    # every XML part parses, every part typed
    for low, name in pkg.names.items():
        ct = pkg.content_type(name)
        if name != '[Content_Types].xml' and not ct:
            problems.append(f'untyped part {name}')
        if ct and (ct.endswith('xml')) or name.endswith('.rels'):
            try:
                pkg.tree(name)
            except Exception as e:
                problems.append(f'{name} does not parse: {e}')
    # mc:Ignorable prefixes declared
    for low, name in pkg.names.items():
        if name.endswith('.xml') or name.endswith('.rels'):
            try:
                root = pkg.tree(name)
            except Exception:
                continue
            ign = root.get('{http://schemas.openxmlformats.org/markup-compatibility/2006}Ignorable')
            if ign:
                for pfx in ign.split():
                    if pfx not in root.nsmap:
                        problems.append(f'{name}: mc:Ignorable names undeclared prefix {pfx}')
    # relationship targets
    for low, name in list(pkg.names.items()) + [('', '')]:
        if name.endswith('.rels'):
            continue
        for rid, t, target, ext in pkg.rels(name):
            if ext:
                continue
            if not pkg.has(resolve(name, target)):
                problems.append(f'{name}: {rid} -> {target} is missing')
    # docPr ids
    ids = {}
    for low, name in pkg.names.items():
        ct = pkg.content_type(name) or ''
        if 'wordprocessingml' in ct and ct.endswith('+xml'):
            try:
                for e in pkg.tree(name).iter():
                    if isinstance(e.tag, str) and e.tag.endswith('}docPr') and e.tag.split('}')[0][1:] in WP:
                        ids.setdefault(e.get('id'), []).append(name)
            except Exception:
                pass
    for i, where in ids.items():
        if len(where) > 1:
            problems.append(f'docPr id {i} repeats in {where}')
    # sectPr order
    doc = pkg.tree(pkg.main())
    wn = doc.tag.split('}')[0][1:]
    for s in doc.iter(f'{{{wn}}}sectPr'):
        last = -1
        seen = {}
        for c in s:
            if not isinstance(c.tag, str):
                continue
            local = c.tag.split('}')[1]
            if local in ('headerReference', 'footerReference'):
                idx = 0
                key = (local, c.get(f'{{{wn}}}type'))
                if key in seen:
                    problems.append(f'duplicate {key} in sectPr')
                seen[key] = 1
            else:
                idx = SECT_ORDER.index(local) if local in SECT_ORDER else 99
            if idx < last:
                problems.append(f'sectPr child {local} out of order')
            last = max(last, idx)
    return problems, pkg


def run_cli(args, files):
    r = subprocess.run([CLI, '--yes', '--keep-going'] + args + files, capture_output=True, text=True)
    return r.returncode, r.stderr
