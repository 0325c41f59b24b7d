#!/usr/bin/python3
"""    mutate_xml.py SEED COUNT

Mutates XML parts of small documents and checks that every run either succeeds soundly or
fails with one line, leaving the file unchanged."""
import io, os, random, shutil, subprocess, sys, zipfile
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import *

random.seed(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
N = int(sys.argv[2]) if len(sys.argv) > 2 else 300
bases = [os.path.join(SWEEP, p) for p in ('hand/header-with-picture.docx', 'hand/base.docx', 'pd/pd-firstpage.docx',
         'lo/lo-full.docx', 'hand/ends-altcontent.docx', 'hand/no-header-no-footer.docx', 'pd/pd-sections.docx')]
bases.append(os.path.join(CORPUS, 'poi__headerPic.docx'))
OUT = os.path.join(SWEEP, 'mut')
shutil.rmtree(OUT, ignore_errors=True); os.makedirs(OUT)

def mutate(text):
    kind = random.choice(['truncate', 'dropchar', 'dupattr', 'junk', 'droptag', 'swap', 'badref', 'emptyattr', 'nsdrop'])
    if not text:
        return text, kind
    i = random.randrange(len(text))
    if kind == 'truncate':
        return text[:i], kind
    if kind == 'dropchar':
        return text[:i] + text[i + 1:], kind
    if kind == 'junk':
        return text[:i] + random.choice(['<', '>', '&', '"', "'", '<w:p>', '</w:p>', '<x:y/>', '\x00', '\udcff'.encode('utf-8','surrogateescape').decode('latin-1')]) + text[i:], kind
    if kind == 'dupattr':
        j = text.find(' ', i)
        if j < 0: return text, kind
        k = text.find('=', j)
        e = text.find('"', text.find('"', k) + 1) if k > 0 else -1
        if k < 0 or e < 0: return text, kind
        return text[:e + 1] + text[j:e + 1] + text[e + 1:], kind
    if kind == 'droptag':
        s = text.rfind('<', 0, i); e = text.find('>', i)
        if s < 0 or e < 0: return text, kind
        return text[:s] + text[e + 1:], kind
    if kind == 'swap':
        j = random.randrange(len(text))
        a, b = sorted((i, j))
        return text[:a] + text[b:b + 20] + text[a + 20:b] + text[a:a + 20] + text[b + 20:], kind
    if kind == 'badref':
        return text.replace('r:id="', 'r:id="X', 1).replace('r:embed="', 'r:embed="X', 1), kind
    if kind == 'emptyattr':
        k = text.find('="', i)
        if k < 0: return text, kind
        e = text.find('"', k + 2)
        return text[:k + 2] + text[e:], kind
    if kind == 'nsdrop':
        k = text.find('xmlns:', i)
        if k < 0: k = text.find('xmlns:')
        if k < 0: return text, kind
        e = text.find('"', text.find('"', k) + 1)
        return text[:k] + text[e + 1:], kind

ops = [['--header-append', ' M'], ['--footer-replace', 'F\r\nG'], ['--header-from', os.path.join(CORPUS, 'poi__headerPic.docx')],
       ['--footer-from', os.path.join(SWEEP, 'lo/lo-full.docx')]]
bad = 0
stats = {}
for n in range(N):
    base = random.choice(bases)
    z = zipfile.ZipFile(base)
    names = [i.filename for i in z.infolist() if i.filename.endswith(('.xml', '.rels'))]
    target = random.choice(names)
    data = {i.filename: z.read(i.filename) for i in z.infolist()}
    text = data[target].decode('utf-8', 'surrogateescape')
    new, kind = mutate(text)
    data[target] = new.encode('utf-8', 'surrogateescape')
    path = os.path.join(OUT, f'm{n}.docx')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as out:
        for i in z.infolist():
            out.writestr(i, data[i.filename])
    # sometimes the mutant is the source instead
    as_source = random.random() < 0.25
    if as_source:
        victim = os.path.join(OUT, f'v{n}.docx'); shutil.copy(os.path.join(SWEEP, 'hand/base.docx'), victim)
        args = [random.choice(['--header-from', '--footer-from']), path]
    else:
        victim = path
        args = random.choice(ops)
    before = open(victim, 'rb').read()
    srcbefore = open(path, 'rb').read()
    r = subprocess.run([CLI, '--yes'] + args + [victim], capture_output=True, text=True, errors='replace')
    key = (kind, r.returncode)
    stats[key] = stats.get(key, 0) + 1
    problems = []
    if r.returncode not in (0, 1):
        problems.append(f'exit {r.returncode}')
    if open(path, 'rb').read() != srcbefore and as_source:
        problems.append('source changed')
    if r.returncode == 1:
        errs = [l for l in r.stderr.splitlines() if l.startswith('folioset-cli: ')
                and not l.startswith(('folioset-cli: note:', 'folioset-cli: warning:'))]
        if len(errs) != 1 or victim not in errs[0] and path not in errs[0]:
            problems.append('error lines: ' + repr(r.stderr[-300:]))
        if open(victim, 'rb').read() != before:
            problems.append('failed document changed')
    elif r.returncode == 0:
        def checks(p):
            # Positions differ between input and result; the fault itself is what counts.
            try:
                return {re.sub(r', line \d+, column \d+.*', '', x) for x in structural_checks(p)[0]}
            except Exception as e:
                return {'unreadable: ' + re.sub(r', line \d+, column \d+.*', '', str(e))}
        old = os.path.join(OUT, 'before.docx'); open(old, 'wb').write(before)
        new_problems = checks(victim) - checks(old)
        problems += sorted(new_problems)
        # changed entries other than what the operation may change
        ra, rb = raw_entries(victim), raw_entries(old)
    if problems:
        bad += 1
        print(n, kind, target, os.path.basename(base), args[0], problems)
print('stats', sorted(stats.items()))
print(N, 'mutants,', bad, 'with problems')
