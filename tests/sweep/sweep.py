#!/usr/bin/python3
"""Runs folioset-cli with every operation over the made documents and checks each result.

    sweep.py [FOLDER...]     (default: every folder make_producers.sh and make_variants.py fill)
OPS=append,replace,from0  only these operations; SKIP_LO=1 leaves LibreOffice out.
"""
import glob, os, shutil, subprocess, sys, json
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import *

OUT = os.path.join(SWEEP, 'out')
inputs = []
for folder in sys.argv[1:] or [os.path.join(SWEEP, f) for f in ('lo', 'pd', 'hand', 'pandoc', 'rt', 'zipv', 'abi')]:
    inputs += sorted(glob.glob(folder + '/*.docx'))

HA, FA = ' AppQ7', '\tFtA\r\nFtB'
HR, FR = 'RepH\tT\r\nRepH2', 'RepF'
SOURCES = [os.path.join(CORPUS, 'poi__headerPic.docx'), os.path.join(CORPUS, 'docxcompose__header_with_image.docx'),
           os.path.join(SWEEP, 'lo/lo-full.docx'), os.path.join(CORPUS, 'docxrs__page_num_in_header.docx'),
           os.path.join(CORPUS, 'unstructured__contains-pictures.docx'), os.path.join(SWEEP, 'pd/pd-pic-header.docx'),
           os.path.join(CORPUS, 'oxsdk__Strict01.docx'), os.path.join(SWEEP, 'hand/header-in-subfolder-with-pic.docx'),
           os.path.join(SWEEP, 'pandoc/pandoc-ref-lofull.docx')]
ops = {'append': ['--header-append', HA, '--footer-append', FA],
       'replace': ['--header-replace', HR, '--footer-replace', FR]}
for i, s in enumerate(SOURCES):
    ops[f'from{i}'] = ['--header-from', s, '--footer-from', s]
only = os.environ.get('OPS')
if only:
    ops = {k: v for k, v in ops.items() if k in only.split(',')}

# Inputs made to be refused, and why.
REFUSED = {'header-not-wellformed.docx': 'not well-formed', 'main-utf16.docx': 'UTF-16',
           'encrypted.docx': 'password-protected', 'prefixed.docx': 'not a ZIP package'}


def joined(paras):
    return None if paras is None else '\n'.join(paras)

report = []
shutil.rmtree(OUT, ignore_errors=True)
for op, args in ops.items():
    folder = os.path.join(OUT, op)
    os.makedirs(folder)
    copies = []
    for src in inputs:
        tag = os.path.basename(os.path.dirname(src)) + '__' + os.path.basename(src)
        dst = os.path.join(folder, tag)
        shutil.copy(src, dst)
        os.makedirs(os.path.join(OUT, 'in'), exist_ok=True)
        shutil.copy(src, os.path.join(OUT, 'in', tag))
        copies.append((src, dst))
    for src, dst in copies:
        problems = []
        before = Pkg(src)
        try:
            hb, fb = before.first_page_story('header'), before.first_page_story('footer')
            htb, ftb = joined(story_text(before, hb)), joined(story_text(before, fb))
        except Exception as e:
            hb = fb = htb = ftb = None
            problems.append(f'reading input: {e}')
        rawb = raw_entries(src)
        rc, err = run_cli(args, [dst])
        if rc != 0:
            line = [l for l in err.splitlines() if l.startswith('folioset-cli: ')
                and not l.startswith(('folioset-cli: note:', 'folioset-cli: warning:'))]
            reason = REFUSED.get(os.path.basename(src))
            expected = reason is not None and len(line) == 1 and reason in line[0]
            report.append((op, dst, [('NOTE refused as expected: ' if expected else 'CLI failed: ') +
                                     (line[0] if line else err.strip()[-300:])]))
            if raw_entries(dst) != rawb:
                report[-1][2].append('FAILED DOCUMENT CHANGED')
            continue
        if os.path.basename(src) in REFUSED:
            problems.append('not refused')
        try:
            sp, after = structural_checks(dst)
            try:
                pre = set(structural_checks(src)[0])
            except Exception:
                pre = set()
            problems += [x for x in sp if x not in pre]
            ha, fa = after.first_page_story('header'), after.first_page_story('footer')
            hta, fta = joined(story_text(after, ha)), joined(story_text(after, fa))
            if op == 'append':
                for side, b, a, t in (('header', htb, hta, HA), ('footer', ftb, fta, FA)):
                    t = t.replace('\r\n', '\n')
                    if b is None:
                        ok = a == t
                    elif b == '' and a == '\n' + t:
                        problems.append(f'NOTE {side}: the empty story ends with a table or content control')
                        ok = True
                    elif b == '':
                        ok = a == t
                    else:
                        ok = a == b + t
                        if not ok and a == b + '\n' + t:
                            problems.append(f'NOTE {side}: appended in a new paragraph after the last block')
                            ok = True
                    if not ok:
                        problems.append(f'{side}: before {b!r} after {a!r}')
            elif op == 'replace':
                if hta != HR.replace('\r\n', '\n'):
                    problems.append(f'header after replace {hta!r}')
                if fta != FR:
                    problems.append(f'footer after replace {fta!r}')
            else:
                s = Pkg(SOURCES[int(op[4:])])
                for side, a in (('header', hta), ('footer', fta)):
                    want = joined(story_text(s, s.first_page_story(side)))
                    if (want or '') != (a or ''):
                        problems.append(f'{side} from source: want {want!r} got {a!r}')
            # untouched entries
            rawa = raw_entries(dst)
            allowed = {norm(x) for x in [before.main(), rels_name(before.main()), '[Content_Types].xml']}
            for part in (hb, fb, ha, fa):
                if part:
                    allowed.add(norm(part)); allowed.add(norm(rels_name(part)))
            for rid, t, target, ext in before.rels(before.main()):
                if t.endswith(('/settings', '/styles', '/numbering')) and not ext:
                    allowed.add(norm(resolve(before.main(), target)))
            removable = set()
            if op != 'append':
                todo = [p for p in (hb, fb) if p]
                while todo:
                    src_part = todo.pop()
                    for rid, t, target, ext in before.rels(src_part):
                        if not ext:
                            tgt = norm(resolve(src_part, target))
                            if tgt not in removable:
                                removable.add(tgt); removable.add(norm(rels_name(tgt)))
                                if before.has(tgt):
                                    todo.append(before.names[tgt])
            for name, val in rawb.items():
                if name not in rawa:
                    if norm(name) not in removable:
                        problems.append(f'entry removed: {name}')
                elif rawa[name] != val and norm(name) not in allowed:
                    problems.append(f'entry changed: {name}')
                elif rawa[name] != val and norm(name) in {norm(before.main())} and not (hb is None or fb is None):
                    problems.append(f'main document changed although both stories existed')
            # every relationship of a replaced story is named by it
            if op != 'append':
                for part in (ha, fa):
                    if not part:
                        continue
                    vals = set()
                    for e in after.tree(part).iter():
                        if isinstance(e.tag, str):
                            vals.update(e.attrib.values())
                    for rid, t, target, ext in after.rels(part):
                        if rid not in vals and not t.endswith('diagramDrawing'):
                            problems.append(f'{part}: relationship {rid} ({t.rsplit("/",1)[-1]}) is named by nothing')
            # python-docx
            try:
                d = docx.Document(dst)
                sec = d.sections[0]
                hdr = sec.first_page_header if sec.different_first_page_header_footer else sec.header
                ftr = sec.first_page_footer if sec.different_first_page_header_footer else sec.footer
                ht = '\n'.join(p.text for p in hdr.paragraphs)
                # python-docx lists only the story's direct paragraphs; custom XML hides others.
                every = ''.join(t.text or '' for t in hdr._element.iter(
                    '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}t'))
                ft = '\n'.join(p.text for p in ftr.paragraphs)
                if op == 'append' and 'AppQ7' not in every:
                    problems.append(f'python-docx header {ht!r}')
                if op == 'replace' and ht.replace('\t', '') != 'RepHT\nRepH2':
                    problems.append(f'python-docx header {ht!r}')
                if op == 'replace' and ft != 'RepF':
                    problems.append(f'python-docx footer {ft!r}')
            except Exception as e:
                try:
                    docx.Document(src)
                    problems.append(f'python-docx fails: {e!r}')
                except Exception:
                    problems.append('NOTE python-docx cannot read the input either')
            # reopen with our engine
            again = dst + '.again.docx'
            shutil.copy(dst, again)
            rc2, err2 = run_cli(['--header-append', 'X'], [again])
            if rc2 != 0:
                problems.append('engine cannot reopen: ' + err2.strip())
            os.remove(again)
        except Exception as e:
            import traceback
            problems.append(f'checker error: {e!r} {traceback.format_exc().splitlines()[-3]}')
        report.append((op, dst, problems))

# LibreOffice pass
if os.environ.get("SKIP_LO"): ops = {}
for op in ops:
    folder = os.path.join(OUT, op)
    pdfdir = folder + '-pdf'
    os.makedirs(pdfdir, exist_ok=True)
    files = sorted(glob.glob(folder + '/*.docx'))
    soffice(['--convert-to', 'pdf', '--outdir', pdfdir] + files, timeout=1800)
    for op2, dst, problems in report:
        if op2 != op or any(p.startswith(('CLI failed', 'NOTE refused')) for p in problems):
            continue
        pdf = os.path.join(pdfdir, os.path.basename(dst)[:-5] + '.pdf')
        if not os.path.exists(pdf):
            # Maybe LibreOffice cannot read the input either.
            probe = os.path.join(pdfdir, 'probe')
            shutil.rmtree(probe, ignore_errors=True)
            os.makedirs(probe)
            shutil.copy(os.path.join(OUT, 'in', os.path.basename(dst)), probe)
            soffice(['--convert-to', 'pdf', '--outdir', probe, os.path.join(probe, os.path.basename(dst))], timeout=300)
            if glob.glob(probe + '/*.pdf'):
                problems.append('LibreOffice made no PDF')
            else:
                problems.append('NOTE LibreOffice cannot read the input either')
            continue
        txt = subprocess.run(['pdftotext', '-f', '1', '-l', '1', pdf, '-'], capture_output=True, text=True).stdout
        want = {'append': ['AppQ7', 'FtA', 'FtB'], 'replace': ['RepH', 'RepH2', 'RepF']}.get(op, [])
        for w in want:
            if w.lower() not in txt.lower():
                problems.append(f'PDF first page lacks {w}')

bad = 0
for op, dst, problems in report:
    real = [p for p in problems if not p.startswith('NOTE')]
    if problems:
        print(f'{op:8} {os.path.basename(dst)}')
        for p in problems:
            print('      ', p)
    bad += bool(real)
print(f'{len(report)} results, {bad} with problems')
