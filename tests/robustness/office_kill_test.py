#!/usr/bin/env python3
"""Ends folioset-cli with SIGKILL, SIGINT, SIGTERM and SIGHUP at random moments while it edits
Word 97-2003, RTF and OpenDocument files through its hidden office (while the office starts,
across the whole run, and just after the first document is replaced), and checks after every
signal:

  - each document is byte-identical to its original, or complete: its header marker and its
    footer marker each found exactly once, in a file whose structure is whole (a header-only
    document, a side edited twice or a torn file is a fault);
  - nothing but the documents is left in their folders (no "~folioset-*.tmp", no office
    "lu*.tmp", no ".~lock.*#"), but for at most one "~folioset-*.tmp" after a SIGKILL that lands
    between a new content's link and its rename, which the next save into the folder removes;
  - within a few seconds no process is left whose command line holds the run's private TMPDIR
    (the office and its profile);
  - the "[i/N] path" lines name only complete documents, and after a signal the program can catch,
    exactly the changed ones;

and, after all of them, that an uninterrupted run over the same folders does every document,
leaves nothing but the documents in their folders, and leaves its TMPDIR empty. The markers are found without an office, by detectors that are tried
first on the originals, on header-only, complete and half-written documents; the process check is
tried on the office of an uninterrupted run.

    office_kill_test.py PATH/TO/folioset-cli [--rounds N] [--seed S] [--data DIR] [--keep-going]

Stops at the first fault with a FAIL line, unless --keep-going, which reports every fault of every
round and fails at the end.
"""

import argparse
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
import zipfile

HEADER_MARK = "HQX"
FOOTER_MARK = "FQX"
OPTIONS = ["--yes", "--keep-going", "--header-append", " " + HEADER_MARK,
           "--footer-append", " " + FOOTER_MARK]
SIGNALS = [signal.SIGKILL, signal.SIGINT, signal.SIGTERM, signal.SIGHUP]

# Each kind the office path saves: Word 97-2003 documents and a template, RTF, ODT and OTT, with
# and without an existing header, with a picture, with a first-page header.
SOURCES = [
    "header-field.doc",
    "poi__47950_lower.doc",
    "picture.doc",
    "template.dot",
    "tika__testRTF.rtf",
    "tika__testFooter.odt",
    "footer.ott",
    "poi__DiffFirstPageHeadFoot.doc",
    "poi__footnote.doc",
    "tika__testODTStyles3.odt",
]
DOCUMENTS = 20
FOLDERS = ["alpha", "beta", os.path.join("beta", "gamma")]

# A run ends within this after a signal it can catch; the office is gone within this after the run.
END_WAIT = 120
OFFICE_GONE_WAIT = 10
RUN_TIMEOUT = 600


class Fault(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Detectors: the two markers counted, and the file's structure checked, without an office.

def kind_of(data):
    if data.startswith(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"):
        return "ole"
    if data.startswith(b"PK\x03\x04"):
        return "zip"
    if data.lstrip().startswith(b"{\\rtf"):
        return "rtf"
    return None


def ole_check(data):
    """Follows the compound file's allocation tables to the WordDocument stream, so that a file
    cut short or written half over is refused rather than searched."""
    if len(data) < 512:
        raise Fault("compound file shorter than its header")
    shift = struct.unpack_from("<H", data, 30)[0]
    if shift not in (9, 12):
        raise Fault(f"compound file sector shift {shift}")
    size = 1 << shift
    sectors = (len(data) - size) // size
    end_of_chain, free, fat_mark, difat_mark = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFC

    def sector(n):
        if n >= sectors:
            raise Fault(f"compound file sector {n} beyond its end ({sectors} sectors)")
        return data[size + n * size: size + (n + 1) * size]

    (fat_count, first_dir, _, cutoff, first_minifat, minifat_count, first_difat,
     difat_count) = struct.unpack_from("<8I", data, 44)
    if fat_count > sectors or difat_count > sectors:
        raise Fault(f"compound file claims {fat_count} allocation sectors in {sectors}")
    unused = (free, end_of_chain)
    fat_sectors = [s for s in struct.unpack_from("<109I", data, 76) if s not in unused]
    next_difat = first_difat
    for _ in range(difat_count):
        block = struct.unpack("<%dI" % (size // 4), sector(next_difat))
        fat_sectors += [s for s in block[:-1] if s not in unused]
        next_difat = block[-1]
    if len(fat_sectors) != fat_count:
        raise Fault(f"compound file lists {len(fat_sectors)} of {fat_count} allocation sectors")
    fat = []
    for s in fat_sectors:
        fat.extend(struct.unpack("<%dI" % (size // 4), sector(s)))

    def chain(start):
        out, n = [], start
        while n != end_of_chain:
            if n >= len(fat) or n in (free, fat_mark, difat_mark) or len(out) > sectors:
                raise Fault(f"compound file chain broken at sector {n}")
            out.append(n)
            n = fat[n]
        return out

    directory = b"".join(sector(s) for s in chain(first_dir))
    root, streams = None, {}
    for offset in range(0, len(directory), 128):
        entry = directory[offset:offset + 128]
        name_len, kind = struct.unpack_from("<HB", entry, 64)
        if kind not in (2, 5) or not 2 <= name_len <= 64:
            continue
        name = entry[:name_len - 2].decode("utf-16-le", "replace").lower()
        where = struct.unpack_from("<II", entry, 116)
        if kind == 5:
            root = where
        else:
            streams[name] = where
    if root is None:
        raise Fault("compound file without a root entry")

    # Streams under the cutoff live in the mini stream, in 64-byte sectors of their own table.
    mini_size = 1 << struct.unpack_from("<H", data, 32)[0]
    mini_stream = b"".join(sector(s) for s in chain(root[0])) if root[1] else b""
    minifat = []
    if minifat_count:
        for s in chain(first_minifat):
            minifat.extend(struct.unpack("<%dI" % (size // 4), sector(s)))

    def stream(name):
        if name not in streams:
            raise Fault(f"compound file without a {name} stream")
        start, length = streams[name]
        if length >= cutoff:
            body = b"".join(sector(s) for s in chain(start))
        else:
            parts, n = [], start
            while n != end_of_chain and length:
                if n >= len(minifat) or (n + 1) * mini_size > len(mini_stream) \
                        or len(parts) * mini_size > length:
                    raise Fault(f"compound file mini chain of {name} broken at {n}")
                parts.append(mini_stream[n * mini_size:(n + 1) * mini_size])
                n = minifat[n]
            body = b"".join(parts)
        if len(body) < length:
            raise Fault(f"{name} stream shorter than its directory entry says")
        return body[:length]

    word = stream("worddocument")
    if len(word) < 12 or struct.unpack_from("<H", word, 0)[0] != 0xA5EC:
        raise Fault("WordDocument stream does not begin with a Word file header")
    # The FIB names the table stream the text's pieces are described in.
    stream("1table" if struct.unpack_from("<H", word, 10)[0] & 0x0200 else "0table")


def rtf_visible(data):
    """The RTF text with its ignorable destinations ({\\*\\...}) left out, after checking that its
    groups close exactly at the end. LibreOffice repeats headers and footers in its own
    {\\*\\pgdsctbl} page style table, which no reader shows."""
    start = data.find(b"{\\rtf")
    if start < 0:
        raise Fault("no {\\rtf at the start")
    out = bytearray()
    depth, skip_from, i, n = 0, None, start, len(data)
    while i < n:
        c = data[i]
        if c == 0x5C:  # backslash
            m = re.match(rb"\\bin(-?\d+) ?", data[i:i + 32])
            if m:
                i += m.end() + max(0, int(m.group(1)))
                continue
            if skip_from is None:
                out += data[i:i + 2]
            i += 2
            continue
        if c == 0x7B:  # {
            depth += 1
            if skip_from is None and data.startswith(b"{\\*", i):
                skip_from = depth
        elif c == 0x7D:  # }
            if skip_from == depth:
                skip_from = None
                depth -= 1
                i += 1
                continue
            depth -= 1
            if depth == 0:
                out += b"}"
                if data[i + 1:].strip(b"\r\n\t \x00"):
                    raise Fault("text after the last closing brace")
                return bytes(out)
            if depth < 0:
                raise Fault("a closing brace without its group")
        if skip_from is None:
            out.append(c)
        i += 1
    raise Fault(f"cut short with {depth} groups open")


def zip_parts(path):
    try:
        with zipfile.ZipFile(path) as z:
            bad = z.testzip()
            if bad is not None:
                raise Fault(f"entry {bad} fails its checksum")
            names = z.namelist()
            for needed in ("mimetype", "content.xml", "styles.xml"):
                if needed not in names:
                    raise Fault(f"package without {needed}")
            parts = [z.read("styles.xml"), z.read("content.xml")]
    except (zipfile.BadZipFile, OSError, EOFError) as e:
        raise Fault(f"not a readable package: {e}") from None
    for part in parts:
        try:
            ET.fromstring(part)
        except ET.ParseError as e:
            raise Fault(f"XML not well-formed: {e}") from None
    return parts


def markers(path):
    """(header marks, footer marks) in the document; Fault when it is not a whole file."""
    data = open(path, "rb").read()
    kind = kind_of(data)
    if kind == "ole":
        ole_check(data)
        return tuple(data.count(m.encode("cp1252")) + data.count(m.encode("utf-16-le"))
                     for m in (HEADER_MARK, FOOTER_MARK))
    if kind == "zip":
        parts = zip_parts(path)
        return tuple(sum(p.count(m.encode()) for p in parts) for m in (HEADER_MARK, FOOTER_MARK))
    if kind == "rtf":
        text = rtf_visible(data)
        return tuple(text.count(m.encode()) for m in (HEADER_MARK, FOOTER_MARK))
    raise Fault("neither a compound file, a package nor RTF")


def state(path, original):
    """'original', 'complete', or a description of what is wrong."""
    data = open(path, "rb").read()
    if data == original:
        return "original"
    try:
        found = markers(path)
    except Fault as e:
        return f"changed and torn: {e}"
    if found == (1, 1):
        return "complete"
    if found == (1, 0):
        return "header only"
    if found == (0, 1):
        return "footer only"
    return f"changed, with header marker x{found[0]} and footer marker x{found[1]}"


# ---------------------------------------------------------------------------------------------
# Runs.

def default_signals():
    """Whatever the test was started with (nohup, a shell without job control), the run must
    meet each signal as a fresh program would."""
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
        signal.signal(sig, signal.SIG_DFL)


def journal_home(tmpdir):
    """The runs' journal, the test's own: beside the runs' TMPDIRs (work/tmp/runNNN)."""
    return os.path.join(os.path.dirname(os.path.dirname(tmpdir)), "state")


def kept_runs(tmpdir):
    """The names of the runs the journal keeps."""
    runs = os.path.join(journal_home(tmpdir), "folioset", "runs")
    return {n[:-len(".run")] for n in os.listdir(runs) if n.endswith(".run")} \
        if os.path.isdir(runs) else set()


def start(cli, options, paths, tmpdir, log):
    os.makedirs(tmpdir)
    env = dict(os.environ, TMPDIR=tmpdir, XDG_STATE_HOME=journal_home(tmpdir))
    return subprocess.Popen([cli, *options, *paths], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=log, preexec_fn=default_signals)


LINE = re.compile(r"^\[(\d+)/(\d+)\] (.*)$")


def listed(log_path):
    with open(log_path, encoding="utf-8", errors="replace") as f:
        return [m.group(3) for m in map(LINE.match, f.read().splitlines()) if m]


def holders(tmpdir):
    """Processes whose command line holds the TMPDIR (the office, with its profile in it)."""
    needle = (tmpdir.rstrip("/") + "/").encode()
    found = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmdline = f.read()
        except OSError:
            continue
        if needle in cmdline:
            found[int(pid)] = cmdline.replace(b"\0", b" ").decode(errors="replace")[:300]
    return found


def wait_for_no_holders(tmpdir):
    deadline = time.monotonic() + OFFICE_GONE_WAIT
    while True:
        left = holders(tmpdir)
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.1)


def end_holders(tmpdir):
    """The test's own leftovers go, so that one fault does not spill into the next round."""
    for pid in holders(tmpdir):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def strangers(docs_dir, documents):
    mine = {p for p, _ in documents}
    return sorted(os.path.join(folder, name)
                  for folder, _, names in os.walk(docs_dir) for name in names
                  if os.path.join(folder, name) not in mine)


def snapshot(paths):
    """The names in the documents' folders and the documents' modification times."""
    roots = {os.path.dirname(p) for p in paths}
    return ({r: sorted(os.listdir(r)) for r in roots},
            {p: os.stat(p).st_mtime_ns for p in paths})


def touched(before):
    """Whether anything was written beside the documents or over one of them."""
    listings, times = before
    try:
        return (any(sorted(os.listdir(r)) != names for r, names in listings.items())
                or any(os.stat(p).st_mtime_ns != t for p, t in times.items()))
    except OSError:
        return True


def tree(path):
    return sorted(os.path.relpath(os.path.join(folder, name), path)
                  for folder, dirs, names in os.walk(path) for name in dirs + names)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--rounds", type=int, default=10, help="moments per signal")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                       "..", "data", "legacy"))
    parser.add_argument("--keep-going", action="store_true",
                        help="report every fault instead of stopping at the first")
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print(f"seed {seed}", flush=True)
    # Not named like the office profiles, which a run may take for stale ones and remove.
    work = tempfile.mkdtemp(prefix="office-kill-test-")
    try:
        return run(os.path.abspath(args.cli), args, random.Random(seed), seed, work)
    finally:
        end_holders(work)
        shutil.rmtree(work, ignore_errors=True)


def run(cli, args, rng, seed, work):
    faults, summary, timing = [], {}, {}

    def fail(where, what):
        line = f"FAIL (seed {seed}, {where}): {what}"
        print(line, flush=True)
        faults.append(line)
        if not args.keep_going:
            raise Fault(line)

    try:
        rounds(cli, args, rng, work, fail, summary, timing)
    except Fault:
        pass
    full = timing.get("full")
    per_signal = "; ".join(
        f"{name}: {c['signals']} signals ({c['ended first']} runs ended before theirs), "
        f"{c['original']} original, {c['complete']} complete"
        for name, c in summary.items()) or "no signal sent"
    print(f"summary: {per_signal}; seed {seed}"
          + (f", whole run {full:.2f} s." if full is not None else "."))
    if faults:
        print(f"{len(faults)} fault(s); the first: {faults[0]}")
        return 1
    return 0


def rounds(cli, args, rng, work, fail, summary, timing):
    data = os.path.abspath(args.data)
    originals = {}
    for name in SOURCES:
        originals[name] = open(os.path.join(data, name), "rb").read()

    docs_dir = os.path.join(work, "docs")
    documents = []  # (path, source name), in the order given to the program
    for i in range(DOCUMENTS):
        name = SOURCES[i % len(SOURCES)]
        folder = os.path.join(docs_dir, FOLDERS[i % len(FOLDERS)])
        os.makedirs(folder, exist_ok=True)
        documents.append((os.path.join(folder, f"{i:02}-{name}"), name))
    paths = [p for p, _ in documents]
    runs = [0]

    def reset():
        for path in strangers(docs_dir, documents):
            os.remove(path)
        for path, name in documents:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    if f.read() == originals[name]:
                        continue
            with open(path, "wb") as f:
                f.write(originals[name])

    def fresh_run():
        runs[0] += 1
        tag = f"run{runs[0]:03}"
        return os.path.join(work, "tmp", tag), os.path.join(work, f"{tag}.log")

    def whole_run(where, run_list, options=OPTIONS):
        """An uninterrupted run over (path, source) pairs, and when it was seen to do what: its
        first write beside the documents, its first and last progress lines, its end."""
        run_paths = [p for p, _ in run_list]
        before = snapshot(run_paths)
        seen = {"tmpdir": None, "write": None, "first line": None, "last line": None,
                "office": False}
        tmpdir, log_path = fresh_run()
        seen["tmpdir"] = tmpdir
        began = time.monotonic()
        with open(log_path, "wb") as log:
            proc = start(cli, options, run_paths, tmpdir, log)
            while proc.poll() is None:
                now = time.monotonic() - began
                if seen["write"] is None and touched(before):
                    seen["write"] = now
                if not seen["office"] and holders(tmpdir):
                    seen["office"] = True
                count = len(listed(log_path))
                if count and seen["first line"] is None:
                    seen["first line"] = now
                if count == len(run_paths) and seen["last line"] is None:
                    seen["last line"] = now
                if now > RUN_TIMEOUT:
                    proc.kill()
                    proc.wait()
                    fail(where, f"the run did not end within {RUN_TIMEOUT} s")
                time.sleep(0.01)
        seen["end"] = time.monotonic() - began
        lines = listed(log_path)
        if proc.returncode != 0 or sorted(lines) != sorted(run_paths):
            with open(log_path, encoding="utf-8", errors="replace") as f:
                tail = f.read()[-2000:]
            fail(where, f"exit {proc.returncode}, {len(lines)} of {len(run_paths)} documents "
                        f"listed:\n{tail}")
        left = wait_for_no_holders(tmpdir)
        if left:
            fail(where, f"processes still hold its TMPDIR after it ended: {left}")
            end_holders(tmpdir)
        for key in ("write", "first line", "last line"):
            if seen[key] is None:
                seen[key] = seen["end"]
        return seen

    # The detectors, tried on what they must tell apart: the originals, the header-only state and
    # the complete state, each made by an uninterrupted run over one copy of every source. A
    # fault here is the detector's or the program's; either way nothing after it could be trusted.
    probe = os.path.join(work, "probe")
    os.makedirs(probe)
    probes = []
    for name in SOURCES:
        path = os.path.join(probe, name)
        with open(path, "wb") as f:
            f.write(originals[name])
        probes.append((path, name))
        try:
            found = markers(path)
        except Fault as e:
            fail("detector check", f"the detector refuses the original {name}: {e}")
            continue
        if found != (0, 0):
            fail("detector check", f"the original {name} already holds markers {found}")
    whole_run("header-only run", probes,
              ["--yes", "--keep-going", "--header-append", " " + HEADER_MARK])
    for path, name in probes:
        got = state(path, originals[name])
        if got != "header only":
            fail("reference runs", f"{name} after a run with --header-append only reads as "
                                   f"{got!r}, not 'header only'")
        with open(path, "wb") as f:
            f.write(originals[name])
    whole_run("complete run", probes)
    for path, name in probes:
        got = state(path, originals[name])
        if got != "complete":
            fail("reference runs", f"{name} after an uninterrupted run reads as {got!r}, "
                                   f"not 'complete'")
        # A save cut off halfway must read as torn, never as complete.
        with open(path, "rb") as f:
            whole = f.read()
        with open(path, "wb") as f:
            f.write(whole[:len(whole) // 2])
        got = state(path, originals[name])
        if not got.startswith("changed and torn"):
            fail("detector check", f"the first half of {name}'s complete result reads as {got!r}")

    # One uninterrupted run over all the documents sets the window the signals fall in.
    reset()
    seen = whole_run("measured run", documents)
    for path, name in documents:
        got = state(path, originals[name])
        if got != "complete":
            fail("measured run", f"{path} reads as {got!r}")
    if not seen["office"]:
        fail("detector check", "no process was ever seen holding the measured run's TMPDIR, so "
                               "the check for offices left behind would see none")
    full = timing["full"] = seen["end"]
    print(f"{len(documents)} documents in {len(FOLDERS)} folders; an uninterrupted run takes "
          f"{full:.2f} s: first write beside the documents at {seen['write']:.2f} s, progress "
          f"lines from {seen['first line']:.2f} s to {seen['last line']:.2f} s", flush=True)

    dead_saves = set()
    for sig in SIGNALS:
        sig_name = signal.Signals(sig).name
        counts = summary[sig_name] = {"signals": 0, "ended first": 0, "original": 0,
                                      "complete": 0}
        # Some moments while the office starts (before anything is written), one in each equal
        # slice of the whole run so that no stretch is left untried, and some just after the
        # first document is replaced: putting the documents in place takes milliseconds, too
        # short a window for moments in seconds to hit by chance.
        early = min(args.rounds, max(2, args.rounds // 5))
        placing = min(args.rounds - early, max(1, args.rounds // 5))
        rest = args.rounds - early - placing
        timed = sorted([rng.uniform(0, seen["write"]) for _ in range(early)]
                       + [full * (k + rng.random()) / rest for k in range(rest)])
        # Cubed, so that most of these fall in the first few milliseconds.
        spread = seen["last line"] - seen["first line"] + 0.02
        moments = [("at", t) for t in timed] + [("after", spread * rng.random() ** 3)
                                                for _ in range(placing)]
        for k, (kind, value) in enumerate(moments):
            reset()
            tmpdir, log_path = fresh_run()
            runs_before = kept_runs(tmpdir)
            with open(log_path, "wb") as log:
                before = snapshot(paths)[1]
                proc = start(cli, OPTIONS, paths, tmpdir, log)
                began = time.monotonic()
                if kind == "at":
                    time.sleep(value)
                    where = f"{sig_name} round {k} at {value:.3f} s"
                else:
                    while proc.poll() is None and time.monotonic() - began < RUN_TIMEOUT \
                            and not touched(({}, before)):
                        time.sleep(0.001)
                    changed = time.monotonic() - began
                    time.sleep(value)
                    where = (f"{sig_name} round {k} at {changed + value:.3f} s, "
                             f"{value * 1000:.1f} ms after the first document was replaced")
                if proc.poll() is None:
                    proc.send_signal(sig)
                    counts["signals"] += 1
                else:
                    counts["ended first"] += 1
                try:
                    proc.wait(timeout=END_WAIT)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
                    fail(where, f"the run did not end within {END_WAIT} s of the signal")
            left = wait_for_no_holders(tmpdir)
            if left:
                fail(where, f"{len(left)} processes still hold the run's TMPDIR "
                            f"{OFFICE_GONE_WAIT} s after it ended: {left}")
                end_holders(tmpdir)

            # A profile left in the TMPDIR is no fault here (nothing can remove it after a
            # SIGKILL, and a later run removes stale ones); it is only shown, and removed so that
            # forty rounds do not fill the disk.
            left_in_tmp = len(os.listdir(tmpdir))
            shutil.rmtree(tmpdir, ignore_errors=True)
            lines = listed(log_path)
            states = {path: state(path, originals[name]) for path, name in documents}
            print(f"{where}: exit {proc.returncode}, {len(lines)} progress lines, "
                  f"{sum(s == 'complete' for s in states.values())} complete, "
                  f"{sum(s == 'original' for s in states.values())} original, "
                  f"{left_in_tmp} entries left in its TMPDIR", flush=True)
            for path, got in states.items():
                if got in counts:
                    counts[got] += 1
                else:
                    fail(where, f"{path} is {got}")
            # A new content has no name until it is put in place, but it takes one for the
            # moment between its link and its rename; a kill just then leaves that one file,
            # which the next save into the folder removes (the last run checks it). Renames go
            # one at a time, so one kill leaves at most one.
            new = [p for p in strangers(docs_dir, documents) if p not in dead_saves]
            allowed = 1 if sig == signal.SIGKILL else 0
            for path in new:
                name = os.path.basename(path)
                if (len(new) > allowed or not name.startswith("~folioset-")
                        or not name.endswith(".tmp")):
                    fail(where, f"a file that is no document was left: {path}")
            dead_saves.update(new)
            # Every document the round replaced has its way back on disk: the undo of the
            # round's run leaves them all as they were. A signal before the first replace leaves
            # no run.
            for run_name in sorted(kept_runs(tmpdir) - runs_before):
                undo = subprocess.run([cli, "--undo", run_name], capture_output=True, text=True,
                                      env=dict(os.environ, TMPDIR=tmpdir,
                                               XDG_STATE_HOME=journal_home(tmpdir)))
                if undo.returncode != 0:
                    fail(where, f"the undo failed, exit {undo.returncode}: {undo.stderr[-1500:]}")
            for path, name in documents:
                with open(path, "rb") as f:
                    if f.read() != originals[name]:
                        fail(where, f"{path} is not as before after the undo")
            for path in sorted(set(lines)):
                if path not in states:
                    fail(where, f"a progress line names {path!r}, which is no document given")
                elif lines.count(path) > 1:
                    fail(where, f"{path} has {lines.count(path)} progress lines")
                elif states[path] == "original":
                    fail(where, f"{path} has its progress line but is still the original")
            if sig != signal.SIGKILL:
                for path, got in states.items():
                    if got != "original" and path not in lines:
                        fail(where, f"{path} was changed ({got}) but has no progress line")

    # A last, whole run over the same folders.
    reset()
    tmpdir = whole_run("last run", documents)["tmpdir"]
    for path, name in documents:
        got = state(path, originals[name])
        if got != "complete":
            fail("last run", f"{path} reads as {got!r}")
    for path in strangers(docs_dir, documents):
        fail("last run", f"a file that is no document was left: {path}")
    left = tree(tmpdir)
    if left:
        fail("last run", f"its TMPDIR is not empty after it ended: {left[:8]}")


if __name__ == "__main__":
    sys.exit(main())
