#!/usr/bin/env python3
"""Kills folioset-cli at random moments while it edits a few hundred copied documents, and
checks after every kill that each document is byte-identical to its original or holds exactly the
complete result (both sides are written at once, so the header-only state must never be seen);
that the run's journal puts every document that was replaced back byte for byte (its way back
is on disk before the document is replaced); and that temporary files of killed saves are never
taken for documents and are removed by the next run. Then interrupts runs (SIGINT, SIGTERM) at
random moments: the run ends by the signal, leaves no temporary file, and every document it
changed, and only those, has its line on standard error, whether its batch was committing beside
the run or not.

    kill_test.py PATH/TO/folioset-cli [--mode append|copy] [--documents N] [--kills K]
                 [--interrupts I] [--seed S]

CI runs a bounded count; run it longer by hand with larger --kills.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docx_fixtures as fx  # noqa: E402

TEMPLATES = 4


def template(index):
    """Documents of different sizes, so kills land in every phase of a save."""
    paragraphs = "".join(f"<w:p><w:r><w:t>Paragraph {i} of template {index}, "
                         + "some text " * 20 + "</w:t></w:r></w:p>"
                         for i in range(1 + index * 400))
    media = [("word/media/blob.bin", os.urandom(1 << (10 + 3 * index)))]
    return fx.parts(body=paragraphs, extra=media)


def options(mode, source):
    if mode == "append":
        return (["--header-append", " +H"], ["--footer-append", " +F"])
    return (["--header-from", source], ["--footer-from", source])


def state_of(path):
    return fx.entry_texts(path)


def kept_runs(env):
    """The names of the runs the journal keeps."""
    runs = os.path.join(env["XDG_STATE_HOME"], "folioset", "runs")
    return {n[:-len(".run")] for n in os.listdir(runs) if n.endswith(".run")} \
        if os.path.isdir(runs) else set()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--mode", choices=["append", "copy"], default="append")
    parser.add_argument("--documents", type=int, default=300)
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--interrupts", type=int, default=0)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    cli = os.path.abspath(args.cli)
    work = tempfile.mkdtemp(prefix="folioset-kill-")
    try:
        return run(cli, args, rng, seed, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(cli, args, rng, seed, work):
    # The journal of these runs is the test's own.
    env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))
    source = os.path.join(work, "source.docx")
    fx.write(source, fx.parts(header_xml=fx.header("<w:p><w:r><w:t>Letterhead</w:t></w:r></w:p>"),
                              footer_xml=fx.footer("<w:p><w:r><w:t>Page foot</w:t></w:r></w:p>")))
    header_opts, footer_opts = options(args.mode, source)

    # The two acceptable states of each template, made by uninterrupted runs, and the header-only
    # state that two separate saves could once leave.
    originals, header_only, complete = [], [], []
    ref = os.path.join(work, "ref")
    os.makedirs(ref)
    for t in range(TEMPLATES):
        path = os.path.join(ref, f"t{t}.docx")
        fx.write(path, template(t))
        originals.append(open(path, "rb").read())
        subprocess.run([cli, "--yes", "--no-journal", *header_opts, path], check=True,
                       capture_output=True)
        header_only.append(state_of(path))
        open(path, "wb").write(originals[t])
        subprocess.run([cli, "--yes", "--no-journal", *header_opts, *footer_opts, path],
                       check=True, capture_output=True)
        complete.append(state_of(path))

    docs_dir = os.path.join(work, "docs")
    documents = []
    for i in range(args.documents):
        folder = os.path.join(docs_dir, f"f{i % 3}")
        os.makedirs(folder, exist_ok=True)
        documents.append((os.path.join(folder, f"doc{i:04}.docx"), i % TEMPLATES))

    def reset():
        for path, t in documents:
            with open(path, "wb") as f:
                f.write(originals[t])

    command = [cli, "--yes", "--keep-going", *header_opts, *footer_opts, "--folder", docs_dir,
               "--ext", "do*"]
    reset()
    started = time.monotonic()
    subprocess.run(command, check=True, capture_output=True, env=env)
    full = time.monotonic() - started

    kills = checked = 0
    seen = {"original": 0, "complete": 0}
    for round_ in range(args.kills):
        reset()
        runs_before = kept_runs(env)
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=env)
        time.sleep(rng.uniform(0, full))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        kills += 1
        for path, t in documents:
            checked += 1
            data = open(path, "rb").read()
            if data == originals[t]:
                seen["original"] += 1
                continue
            try:
                state = state_of(path)
            except Exception as e:  # noqa: BLE001
                print(f"FAIL (seed {seed}, kill {round_}): {path} is no package: {e}")
                return 1
            if state == header_only[t]:
                print(f"FAIL (seed {seed}, kill {round_}): {path} has its header but not its footer")
                return 1
            if state == complete[t]:
                seen["complete"] += 1
            else:
                print(f"FAIL (seed {seed}, kill {round_}): {path} is neither original nor complete")
                return 1
        for folder, _, names in os.walk(docs_dir):
            for name in names:
                if not name.endswith(".docx") and not (name.startswith("~folioset-")
                                                       and name.endswith(".tmp")):
                    print(f"FAIL (seed {seed}): an unexpected file {os.path.join(folder, name)}")
                    return 1
        # Every replaced document has its way back: the undo of the killed run leaves them all
        # as they were. A kill before the first document was replaced leaves no run.
        for run_name in sorted(kept_runs(env) - runs_before):
            undo = subprocess.run([cli, "--undo", run_name], capture_output=True, text=True,
                                  env=env)
            if undo.returncode != 0:
                print(f"FAIL (seed {seed}, kill {round_}): the undo failed, exit "
                      f"{undo.returncode}:\n{undo.stderr[-2000:]}")
                return 1
        for path, t in documents:
            if open(path, "rb").read() != originals[t]:
                print(f"FAIL (seed {seed}, kill {round_}): {path} is not as before after the undo")
                return 1

    interrupts = 0
    def beside_documents():
        return {os.path.join(folder, n) for folder, _, names in os.walk(docs_dir) for n in names
                if not n.endswith(".docx")}

    for round_ in range(args.interrupts):
        reset()
        # What killed runs left is for the last run below to remove.
        left_before = beside_documents()
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                env=env, text=True)
        time.sleep(rng.uniform(0, full))
        sent = rng.choice([signal.SIGINT, signal.SIGTERM])
        proc.send_signal(sent)
        _, err = proc.communicate()
        if proc.returncode == 0:
            # The run had ended before the signal came.
            continue
        interrupts += 1
        if proc.returncode != -sent:
            print(f"FAIL (seed {seed}, interrupt {round_}): exit {proc.returncode}, not by the "
                  f"signal {sent.name}:\n{err[-2000:]}")
            return 1
        told = {line.split("] ", 1)[1] for line in err.splitlines()
                if line.startswith("[") and "] " in line}
        for path, t in documents:
            data = open(path, "rb").read()
            changed = data != originals[t]
            if changed and state_of(path) != complete[t]:
                print(f"FAIL (seed {seed}, interrupt {round_}): {path} is neither original nor "
                      "complete")
                return 1
            if changed != (path in told):
                print(f"FAIL (seed {seed}, interrupt {round_}, {sent.name}): {path} was "
                      f"{'changed' if changed else 'not changed'} but "
                      f"{'not ' if changed else ''}reported")
                return 1
        leftovers = sorted(beside_documents() - left_before)
        if leftovers:
            print(f"FAIL (seed {seed}, interrupt {round_}): files left beside the documents: "
                  f"{leftovers[:5]}")
            return 1

    # A last, whole run over the folder with the dead saves' files still in it: they are not
    # taken for documents, and the run's saves remove them.
    reset()
    proc = subprocess.run(command, capture_output=True, text=True, env=env)
    listed = [line for line in proc.stderr.splitlines() if line.startswith("[")]
    if proc.returncode != 0 or len(listed) != len(documents):
        print(f"FAIL (seed {seed}): the last run listed {len(listed)} of {len(documents)} "
              f"documents, exit {proc.returncode}:\n{proc.stderr[-2000:]}")
        return 1
    leftovers = [n for _, _, names in os.walk(docs_dir) for n in names if n.endswith(".tmp")]
    if leftovers:
        print(f"FAIL (seed {seed}): temporary files were not removed: {leftovers[:5]}")
        return 1
    for path, t in documents:
        if state_of(path) != complete[t]:
            print(f"FAIL (seed {seed}): {path} is not complete after the last run")
            return 1
    print(f"{args.mode}: {kills} kills, {checked} document checks "
          f"({seen['original']} original, {seen['complete']} complete), "
          f"{interrupts} interrupted runs, seed {seed}, whole run {full:.2f} s.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
