#!/usr/bin/env python3
"""How to make many new files durable at once: the measurement behind the save group's choice.

    bench/flush_strategies.py [FOLDER] [COUNT]

Writes COUNT (default 300) files of 30 KB into three folders under FOLDER (default
/var/tmp/folioset-flush), then makes them durable and renames them, timed, in each of these ways:
one durable copy after the other (flush, rename, flush the folder), every file flushed in turn
before the renames, the flushes overlapped on a pool of threads, one syncfs for the whole file
system, and writeback started on every file before flushing them in turn. Two rounds.
"""
import ctypes
import os
import shutil
import sys
import time
from concurrent.futures import ThreadPoolExecutor

libc = ctypes.CDLL("libc.so.6", use_errno=True)
base = sys.argv[1] if len(sys.argv) > 1 else "/var/tmp/folioset-flush"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
data = os.urandom(30000)
FOLDERS = 3


def write_all():
    files = []
    for f in range(FOLDERS):
        os.makedirs(f"{base}/f{f}")
    for i in range(count):
        path = f"{base}/f{i % FOLDERS}/t{i}.tmp"
        fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o600)
        os.write(fd, data)
        files.append((fd, path))
    return files


def rename_all(files):
    for fd, path in files:
        os.rename(path, path[:-4] + ".docx")
        os.close(fd)
    for f in range(FOLDERS):
        folder = os.open(f"{base}/f{f}", os.O_RDONLY)
        os.fsync(folder)
        os.close(folder)


def one_after_the_other(files):
    for fd, path in files:
        os.fsync(fd)
        os.rename(path, path[:-4] + ".docx")
        folder = os.open(os.path.dirname(path), os.O_RDONLY)
        os.fsync(folder)
        os.close(folder)
        os.close(fd)


def in_turn(files):
    for fd, _ in files:
        os.fsync(fd)
    rename_all(files)


def pool(threads):
    def run(files):
        with ThreadPoolExecutor(threads) as executor:
            list(executor.map(lambda f: os.fsync(f[0]), files))
        rename_all(files)
    return run


def syncfs(files):
    libc.syncfs(files[0][0])
    rename_all(files)


def writeback_first(files):
    for fd, _ in files:
        libc.sync_file_range(fd, ctypes.c_longlong(0), ctypes.c_longlong(0), 2)
    in_turn(files)


WAYS = [("one durable copy after the other", one_after_the_other), ("flushes in turn", in_turn),
        ("flushes on 4 threads", pool(4)), ("flushes on 16 threads", pool(16)),
        ("flushes on 64 threads", pool(64)), ("one syncfs", syncfs),
        ("writeback started, then in turn", writeback_first)]

for round_ in range(2):
    for name, way in WAYS:
        shutil.rmtree(base, ignore_errors=True)
        os.sync()
        files = write_all()
        started = time.monotonic()
        way(files)
        print(f"round {round_ + 1}  {name:34} {time.monotonic() - started:6.3f} s", flush=True)
shutil.rmtree(base, ignore_errors=True)
