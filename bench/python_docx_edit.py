#!/usr/bin/python3
"""For the record: the same edit with python-docx (Debian's python3-docx). Appends a text to the
first section's header and footer of every document given, and saves each over itself."""

import sys
import time

import docx


def main():
    header, footer, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    start = time.monotonic()
    for path in paths:
        document = docx.Document(path)
        section = document.sections[0]
        section.header.paragraphs[-1].add_run(header)
        section.footer.paragraphs[-1].add_run(footer)
        document.save(path)
    print(f"python-docx edit of {len(paths)} files: {time.monotonic() - start:.3f} s")


if __name__ == "__main__":
    main()
