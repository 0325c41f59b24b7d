#!/usr/bin/env bash
# Opens what folioset-cli wrote in two other readers of .docx: python-docx (the header and footer
# stories) and LibreOffice (the first page of a PDF export). Skips (77) when either is missing.
#   open_in_other_programs.sh FOLIOSET_CLI DOCUMENTS_DIR
set -euo pipefail
cli=$1
documents=$2
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v soffice >/dev/null || ! command -v pdftotext >/dev/null ||
    ! /usr/bin/python3 -c "import docx" 2>/dev/null; then
    echo "LibreOffice, pdftotext or python3-docx is not installed: skipped"
    exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Word for Windows and for Mac, LibreOffice, Google Docs, a first-page header, and no header at all.
targets=(
    docxcompose__header_footer.docx
    docxrs__header_footer.docx
    poi__61787.docx
    docx4j__different_first_page.docx
    docx4j__simple_hf_none.docx
)
source_doc=docx4j__header-simple-plus-image.docx

to_pdf() {
    soffice -env:UserInstallation=file://"$tmp/profile" --headless --convert-to pdf \
        --outdir "$1/pdf" "$1"/*.docx >/dev/null 2>&1
}

first_page_has() {
    local pdf=$1 text=$2
    pdftotext -f 1 -l 1 "$pdf" - | tr -s ' \n' ' ' | grep -qF -- "$text" ||
        { echo "FAIL: $pdf page 1 lacks \"$text\""; return 1; }
}

status=0

# Text operations: header append, footer replace.
mkdir -p "$tmp/text"
for t in "${targets[@]}"; do cp "$documents/$t" "$tmp/text/"; done
chmod u+w "$tmp"/text/*.docx
"$cli" --yes --header-append " HeaderMarkQ7" --footer-replace "FooterMarkZ3" "$tmp"/text/*.docx
/usr/bin/python3 "$here/check_with_python_docx.py" text "$tmp"/text/*.docx || status=1
to_pdf "$tmp/text"
for t in "${targets[@]}"; do
    pdf="$tmp/text/pdf/${t%.docx}.pdf"
    first_page_has "$pdf" "HeaderMarkQ7" || status=1
    first_page_has "$pdf" "FooterMarkZ3" || status=1
done

# Header and footer taken from a document with a picture in its header.
mkdir -p "$tmp/from"
for t in "${targets[@]}"; do cp "$documents/$t" "$tmp/from/"; done
chmod u+w "$tmp"/from/*.docx
cp "$documents/$source_doc" "$tmp/source.docx"
"$cli" --yes --header-from "$tmp/source.docx" --footer-from "$tmp/source.docx" "$tmp"/from/*.docx
/usr/bin/python3 "$here/check_with_python_docx.py" from "$tmp/source.docx" "$tmp"/from/*.docx || status=1
expected=$(/usr/bin/python3 "$here/check_with_python_docx.py" header-text "$tmp/source.docx")
to_pdf "$tmp/from"
for t in "${targets[@]}"; do
    first_page_has "$tmp/from/pdf/${t%.docx}.pdf" "$expected" || status=1
done

[ $status -eq 0 ] && echo "all documents open in python-docx and LibreOffice with the expected text"
exit $status
