#!/usr/bin/python3
"""    mutate_zip.py SEED COUNT

Damages bytes of whole packages: every run either succeeds with a package that opens again, or
fails with one line and leaves the file as it was."""
import os, random, shutil, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import CLI, CORPUS, SWEEP
random.seed(int(sys.argv[1])); N = int(sys.argv[2])
bases = [os.path.join(SWEEP, p) for p in ('hand/header-with-picture.docx', 'lo/lo-full.docx', 'zipv/zip64-real.docx',
                                          'hand/data-descriptors.docx', 'hand/stored-entries.docx')]
bases.append(os.path.join(CORPUS, 'poi__headerPic.docx'))
OUT = os.path.join(SWEEP, 'zmut'); shutil.rmtree(OUT, ignore_errors=True); os.makedirs(OUT)
bad = 0; codes = {}
for n in range(N):
    data = bytearray(open(random.choice(bases), 'rb').read())
    for _ in range(random.choice([1, 1, 2, 4])):
        i = random.randrange(len(data))
        data[i] = random.randrange(256)
    if random.random() < 0.1:
        data = data[:random.randrange(len(data))]
    p = os.path.join(OUT, f'z{n}.docx'); open(p, 'wb').write(data)
    args = random.choice([['--header-append', 'x'], ['--footer-replace', 'y'], ['--header-from', os.path.join(CORPUS, 'poi__headerPic.docx')]])
    r = subprocess.run([CLI, '--yes'] + args + [p], capture_output=True, text=True, errors='replace')
    codes[r.returncode] = codes.get(r.returncode, 0) + 1
    prob = []
    if r.returncode not in (0, 1): prob.append(f'exit {r.returncode} {r.stderr[-200:]!r}')
    if r.returncode == 1:
        if open(p, 'rb').read() != bytes(data): prob.append('changed')
        errs = [l for l in r.stderr.splitlines() if l.startswith('folioset-cli: ')
                and not l.startswith(('folioset-cli: note:', 'folioset-cli: warning:'))]
        if len(errs) != 1: prob.append(repr(r.stderr[-300:]))
    if r.returncode == 0:
        r2 = subprocess.run([CLI, '--yes', '--header-append', 'z', p], capture_output=True, text=True)
        if r2.returncode != 0: prob.append('result does not reopen: ' + r2.stderr[-200:])
    if prob:
        bad += 1; print(n, prob)
print(codes, N, 'zip mutants,', bad, 'with problems')
