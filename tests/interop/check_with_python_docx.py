#!/usr/bin/python3
"""Reads documents with python-docx and checks the first page's header and footer.

    check_with_python_docx.py text DOC...           header ends with the mark, footer is the mark
    check_with_python_docx.py from SOURCE DOC...    header and footer text and pictures as SOURCE's
    check_with_python_docx.py header-text SOURCE    prints SOURCE's first-page header text
"""

import sys

import docx

HEADER_MARK = " HeaderMarkQ7"
FOOTER_MARK = "FooterMarkZ3"
PICTURE = "{http://schemas.openxmlformats.org/drawingml/2006/main}blip"


def first_page(path):
    section = docx.Document(path).sections[0]
    if section.different_first_page_header_footer:
        return section.first_page_header, section.first_page_footer
    return section.header, section.footer


def text(story):
    return "\n".join(p.text for p in story.paragraphs)


def pictures(story):
    return len(list(story._element.iter(PICTURE)))


def main():
    mode = sys.argv[1]
    failed = False
    if mode == "header-text":
        print(text(first_page(sys.argv[2])[0]).strip().splitlines()[0])
        return 0
    if mode == "text":
        for path in sys.argv[2:]:
            header, footer = first_page(path)
            if not text(header).endswith(HEADER_MARK) or text(footer) != FOOTER_MARK:
                print(f"FAIL: {path}: header {text(header)!r}, footer {text(footer)!r}")
                failed = True
    elif mode == "from":
        source_header, source_footer = first_page(sys.argv[2])
        for path in sys.argv[3:]:
            header, footer = first_page(path)
            if (text(header), pictures(header)) != (text(source_header), pictures(source_header)) or \
                    text(footer) != text(source_footer):
                print(f"FAIL: {path}: header {text(header)!r} with {pictures(header)} pictures, "
                      f"footer {text(footer)!r}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
