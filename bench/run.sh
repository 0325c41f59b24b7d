#!/usr/bin/env bash
# Measures Folioset on a generated corpus of 1,000 documents against the floor of a safe rewrite.
#   bench/run.sh [BUILD_DIR]        (BUILD_DIR defaults to build/dev; build it first)
# The corpus is made once under $FOLIOSET_BENCH_DIR (default /var/tmp/folioset-bench) and reused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/dev}" && pwd)
bin=$build/bin
top=${FOLIOSET_BENCH_DIR:-/var/tmp/folioset-bench}
corpus=$top/corpus
work=$top/work
count=${FOLIOSET_BENCH_COUNT:-1000}

for tool in "$bin/folioset-cli" "$bin/folioset-bench-durable-copy" /usr/bin/time; do
    [ -x "$tool" ] || { echo "missing $tool (build first; /usr/bin/time comes with the 'time' package)" >&2; exit 2; }
done

if [ ! -f "$corpus/.complete-$count" ]; then
    echo "Generating $count documents in $corpus ..."
    rm -rf "$corpus"
    /usr/bin/python3 "$root/bench/make_corpus.py" "$corpus" --count "$count"
    touch "$corpus/.complete-$count"
fi

fresh_copy() {
    rm -rf "$work"
    mkdir -p "$work"
    cp "$corpus"/*.docx "$work"/
    sync
}

# Runs a command under /usr/bin/time -v; prints "<label>: <seconds> s, peak <MB> MB".
measure() {
    local label=$1
    shift
    local log
    log=$(mktemp)
    /usr/bin/time -v "$@" >/dev/null 2>"$log" || { cat "$log" >&2; rm -f "$log"; return 1; }
    awk -v label="$label" '
        /Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
        /Maximum resident set size/ { rss = $NF }
        END { printf "%-44s %8.2f s   peak %6.1f MB\n", label ":", s, rss / 1024 }' "$log"
    rm -f "$log"
}

files() { ls "$work"/*.docx; }

echo "corpus: $(ls "$corpus"/*.docx | wc -l) documents, $(du -sh "$corpus" | cut -f1)"
fresh_copy
mapfile -t docs < <(files)
big=$work/doc0000.docx
echo "largest: $(du -h "$big" | cut -f1)"

measure "durable copy (floor of one safe rewrite)" "$bin/folioset-bench-durable-copy" "${docs[@]}"
measure "folioset-cli header+footer append" "$bin/folioset-cli" --yes \
    --header-append " | checked" --footer-append " | page" "${docs[@]}"
measure "durable copy again (cache warm)" "$bin/folioset-bench-durable-copy" "${docs[@]}"
measure "folioset-cli append, largest document alone" "$bin/folioset-cli" --yes \
    --header-append " | checked" --footer-append " | page" "$big"

# The source of the copy-from-file run lies outside the targets' folder.
source_doc=$top/letterhead.docx
cp "$corpus/doc0003.docx" "$source_doc"
fresh_copy
measure "folioset-cli header+footer from a file" "$bin/folioset-cli" --yes \
    --header-from "$source_doc" --footer-from "$source_doc" "${docs[@]}"

if /usr/bin/python3 -c "import docx" 2>/dev/null; then
    fresh_copy
    measure "python-docx header+footer append" /usr/bin/python3 "$root/bench/python_docx_edit.py" \
        " | checked" " | page" "${docs[@]}"
else
    echo "python-docx: not installed (apt-get install python3-docx), skipped"
fi
