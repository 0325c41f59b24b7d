#!/usr/bin/env bash
# Measures Folioset against the floor of a safe rewrite and against other programs, on three sets
# of documents (small, picture-heavy, text-heavy), in one run.
#   bench/run.sh [BUILD_DIR]        (BUILD_DIR defaults to build/dev; build it first)
# The documents are made once under $FOLIOSET_BENCH_DIR (default /var/tmp/folioset-bench) and
# reused; every program works on a fresh copy of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/dev}" && pwd)
bin=$build/bin
top=${FOLIOSET_BENCH_DIR:-/var/tmp/folioset-bench}
# The runs keep their journal, as a user's do, but not in the user's own state folder.
export XDG_STATE_HOME=$top/state
small_count=${FOLIOSET_BENCH_SMALL:-300}
picture_count=${FOLIOSET_BENCH_PICTURES:-40}
tree_count=${FOLIOSET_BENCH_TREE:-100000}
# The window's run needs no screen (QT_QPA_PLATFORM=offscreen); LibreOffice must not see that
# setting, or it waits for ever.

for tool in "$bin/folioset-cli" "$bin/folioset-bench-durable-copy" "$bin/folioset-bench-walk" \
    /usr/bin/time; do
    [ -x "$tool" ] || { echo "missing $tool (build first; /usr/bin/time comes with the 'time' package)" >&2; exit 2; }
done

# make_set NAME KIND COUNT: the documents of one set, made once.
make_set() {
    local folder=$top/$1
    if [ ! -f "$folder/.complete-$3" ]; then
        echo "Making the $1 set in $folder ..."
        rm -rf "$folder"
        /usr/bin/python3 "$root/bench/make_corpus.py" "$folder" --kind "$2" --count "$3"
        touch "$folder/.complete-$3"
    fi
}

make_set small small "$small_count"
make_set pictures pictures "$picture_count"
make_set text text 12
make_set source source 1
make_set tree tree "$tree_count"

work=$top/work
fresh_copy() {
    rm -rf "$work"
    mkdir -p "$work"
    cp "$top/$1"/*.docx "$work"/
    sync
}

# measure LABEL COMMAND...: runs the command under /usr/bin/time -v, prints its wall time and peak
# resident memory, and leaves the seconds in $seconds ("" when the command failed).
seconds=""
measure() {
    local label=$1
    shift
    local log
    log=$(mktemp)
    seconds=""
    if ! /usr/bin/time -v "$@" >/dev/null 2>"$log"; then
        printf '  %-46s failed: %s\n' "$label" "$(grep -v '^\s' "$log" | tail -1)"
        rm -f "$log"
        return 0
    fi
    seconds=$(awk '/Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0;
                    for (i = 1; i <= n; i++) s = s * 60 + t[i]; printf "%.2f", s }' "$log")
    awk -v label="$label" -v s="$seconds" '/Maximum resident set size/ { rss = $NF }
        END { printf "  %-46s %8.2f s   peak %7.1f MB\n", label, s, rss / 1024 }' "$log"
    rm -f "$log"
}

# ratio A B: A / B with two decimals, or "-" when either is missing.
ratio() {
    if [ -z "$1" ] || [ -z "$2" ]; then
        echo "-"
    else
        awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
    fi
}

lo_profile=$(mktemp -d)
trap 'rm -rf "$lo_profile"' EXIT
# LibreOffice takes seconds per document on this machine, so it converts a sample only and its
# ratio is taken per document.
office_sample=${FOLIOSET_BENCH_OFFICE_SAMPLE:-5}
office_command=(env -u QT_QPA_PLATFORM timeout 300 soffice -env:UserInstallation=file://"$lo_profile"
    --headless --convert-to docx)

run_set() {
    local set=$1
    fresh_copy "$set"
    local docs
    mapfile -t docs < <(ls "$work"/*.docx)
    echo
    echo "== $set: ${#docs[@]} documents, $(du -sh "$top/$set" | cut -f1)"
    measure "durable copy" "$bin/folioset-bench-durable-copy" "${docs[@]}"
    local floor=$seconds
    measure "durable copy + one unpack of document.xml" \
        "$bin/folioset-bench-durable-copy" --unpack-main "${docs[@]}"
    local floor_unpack=$seconds
    measure "folioset-cli header + footer append" "$bin/folioset-cli" --yes \
        --header-append " | checked" --footer-append " | page" "${docs[@]}"
    local cli=$seconds
    fresh_copy "$set"
    local window=""
    if [ -x "$bin/folioset-bench-window" ]; then
        measure "folioset window Apply run (same edit)" env QT_QPA_PLATFORM=offscreen \
            "$bin/folioset-bench-window" " | checked" " | page" "${docs[@]}"
        window=$seconds
    fi
    fresh_copy "$set"
    local python=""
    if /usr/bin/python3 -c "import docx" 2>/dev/null; then
        measure "python-docx (whole process, no fsync)" /usr/bin/python3 \
            "$root/bench/python_docx_edit.py" " | checked" " | page" "${docs[@]}"
        python=$seconds
    else
        echo "  python-docx: not installed (apt-get install python3-docx), skipped"
    fi
    fresh_copy "$set"
    local office=""
    if command -v soffice >/dev/null; then
        local sample=("${docs[@]:0:$office_sample}")
        measure "LibreOffice open + save, ${#sample[@]} of them" "${office_command[@]}" \
            --outdir "$work/libreoffice" "${sample[@]}"
        # Scaled to the whole set, for the ratio.
        [ -n "$seconds" ] && office=$(awk -v s="$seconds" -v n="${#sample[@]}" -v all="${#docs[@]}" \
            'BEGIN { printf "%.2f", s / n * all }')
    else
        echo "  LibreOffice: not installed, skipped"
    fi
    echo "  ratios: cli/copy $(ratio "$cli" "$floor"), window/copy $(ratio "$window" "$floor")," \
        "cli/(copy+unpack) $(ratio "$cli" "$floor_unpack"), python-docx/cli $(ratio "$python" "$cli")," \
        "LibreOffice (per document)/cli $(ratio "$office" "$cli")"
}

# Starts LibreOffice once so that making its profile is not measured.
if command -v soffice >/dev/null; then
    mkdir -p "$lo_profile/warm" && cp "$top/small/doc0000.docx" "$lo_profile/warm/"
    "${office_command[@]}" --outdir "$lo_profile/warm/out" "$lo_profile/warm/doc0000.docx" >/dev/null 2>&1 || true
fi

echo "$(date -u '+%F %T UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_set small
run_set pictures
run_set text

echo
echo "== memory"
fresh_copy text
measure "folioset-cli append, the 50 MB document alone" "$bin/folioset-cli" --yes \
    --header-append " | checked" --footer-append " | page" "$work/doc0011.docx"
fresh_copy small
mapfile -t docs < <(ls "$work"/*.docx | head -5)
measure "folioset-cli from a file with $(du -h "$top/source/source.docx" | cut -f1) of pictures" \
    "$bin/folioset-cli" --yes --header-from "$top/source/source.docx" \
    --footer-from "$top/source/source.docx" "${docs[@]}"

echo
echo "== folder walk: $tree_count files"
# Each is run twice and the second taken, so both read a warm cache.
find "$top/tree" -iname '*.docx' | sort >/dev/null
measure "find DIR -iname '*.docx' | sort" bash -c "find '$top/tree' -iname '*.docx' | sort"
find_seconds=$seconds
"$bin/folioset-bench-walk" "$top/tree" >/dev/null
measure "folioset folder walk" "$bin/folioset-bench-walk" "$top/tree"
echo "  ratio: walk/find $(ratio "$seconds" "$find_seconds")"
