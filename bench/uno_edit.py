#!/usr/bin/python3
"""The floor of the office path: the same edit as `folioset-cli --header-append A --footer-append B`,
written by hand over python3-uno with one office, no safety: each document is loaded, the text is
appended to the first page's header and footer, and the document is stored over itself in its own
format (no private copy, no durable replace, no fsync, no journal).

    uno_edit.py [--per-document] HEADER FOOTER FILE...

Prints the seconds of the whole run, office start-up included; with --per-document also the mean
seconds of one document's load + edit + store, the office's own cost.
Run with Debian's /usr/bin/python3, which has the uno module (python3-uno).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def start_office():
    profile = tempfile.mkdtemp(prefix="uno-bench-")
    pipe = "uno_bench_%d" % os.getpid()
    office = subprocess.Popen([
        "/usr/lib/libreoffice/program/soffice.bin", "--headless", "--invisible", "--nologo",
        "--norestore", "--nodefault", "--nolockcheck", "--nofirststartwizard",
        "-env:UserInstallation=file://" + profile,
        "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe,
    ], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe
    while True:
        try:
            context = resolver.resolve(url)
            break
        except Exception:
            if office.poll() is not None:
                # A new profile: the office asks to be started again, as a start script would.
                office = subprocess.Popen(office.args, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
            time.sleep(0.05)
    desktop = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.frame.Desktop", context)
    return office, desktop, profile


def append(style, on, text_name, text):
    if not style.getPropertyValue(on):
        style.setPropertyValue(on, True)
    story = style.getPropertyValue(text_name)
    cursor = story.createTextCursor()
    cursor.gotoEnd(False)
    story.insertString(cursor, text, False)


def edit(desktop, path, header, footer):
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    document = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
    try:
        filter_name = [a.Value for a in document.getArgs() if a.Name == "FilterName"][0]
        text = document.getText()
        first = text.createTextCursorByRange(text.getStart())
        styles = document.getStyleFamilies().getByName("PageStyles")
        style = styles.getByName(first.getPropertyValue("PageStyleName"))
        append(style, "HeaderIsOn", "HeaderText", header)
        append(style, "FooterIsOn", "FooterText", footer)
        document.storeToURL(url, (prop("FilterName", filter_name), prop("Overwrite", True)))
    finally:
        document.close(True)


def main():
    args = sys.argv[1:]
    per_document = args[:1] == ["--per-document"]
    if per_document:
        args = args[1:]
    header, footer, files = args[0], args[1], args[2:]
    began = time.monotonic()
    office, desktop, profile = start_office()
    started = time.monotonic()
    for path in files:
        edit(desktop, path, header, footer)
    ended = time.monotonic()
    try:
        desktop.terminate()
    except Exception:
        pass
    office.wait(timeout=30)
    shutil.rmtree(profile, ignore_errors=True)
    print("%.3f" % (ended - began))
    if per_document:
        print("%.4f" % ((ended - started) / max(len(files), 1)))


if __name__ == "__main__":
    main()
