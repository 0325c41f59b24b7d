#!/usr/bin/env bash
# Per-document cost of the LibreOffice engine next to the .docx engine's, the office's start-up
# cost, paid once per run, a whole run side by side with a python3-uno script, and the peak
# memory of folioset-cli and of its offices.
#   bench/office.sh [BUILD_DIR]      (BUILD_DIR defaults to build/dev; build it first)
# Copies of the small committed documents of tests/data are edited: N of each format (default 40).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/dev}" && pwd)
cli=$build/bin/folioset-cli
count=${FOLIOSET_BENCH_OFFICE_COUNT:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The runs keep their journal, as a user's do, but not in the user's own state folder.
export XDG_STATE_HOME=${FOLIOSET_BENCH_DIR:-/var/tmp/folioset-bench}/state
[ -x "$cli" ] || { echo "missing $cli (build first)" >&2; exit 2; }

# Seconds of wall time of one folioset-cli run appending to the header and the footer.
run() {
    local start end
    start=$(date +%s.%N)
    "$cli" --yes --header-append " | checked" --footer-append " | page" "$@" 2>/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

calc() { awk "BEGIN { print $1 }"; }

copies() { # FORMAT-FOLDER SOURCE EXTENSION
    mkdir -p "$work/$1"
    for i in $(seq 1 "$count"); do cp "$2" "$work/$1/d$i.$3"; done
    chmod u+w "$work/$1"/*
}

copies docx "$root/tests/data/docx4j__header-simple-plus-image.docx" docx
copies doc "$root/tests/data/legacy/header-field.doc" doc
copies rtf "$root/tests/data/legacy/tika__testRTF.rtf" rtf
copies odt "$root/tests/data/legacy/tika__testFooter.odt" odt
mkdir -p "$work/one"
cp "$root/tests/data/legacy/header-field.doc" "$work/one/one.doc"
chmod u+w "$work/one/one.doc"

printf '%d documents of each format; each is loaded and stored once (header and footer together)\n' "$count"
docx=$(run "$work"/docx/*)
printf '%-52s %7.3f s per document\n' ".docx engine (docx4j__header-simple-plus-image.docx)" "$(calc "$docx / $count")"
one=$(run "$work/one/one.doc")
for format in doc rtf odt; do
    total=$(run "$work/$format"/*)
    # The office starts once per run: what the run costs beyond its documents is the start.
    per=$(calc "($total - $one) / ($count - 1)")
    printf '%-52s %7.3f s per document\n' "LibreOffice engine ($format)" "$per"
    [ "$format" = doc ] && doc_per=$per
done
printf '%-52s %7.3f s once per run\n' "LibreOffice start (a run of one .doc, less one document)" \
    "$(calc "$one - $doc_per")"

# Side by side with the floor: the same edit written by hand over python3-uno with one office
# (bench/uno_edit.py: no private copy, no durable replace, no fsync, no journal), on the same
# copies, whole runs with the office's start-up. 24 .doc, 8 .rtf and 8 .odt by default.
uno_script=$root/bench/uno_edit.py
if /usr/bin/python3 -c 'import uno' 2>/dev/null; then
    mixed=$work/mixed
    mkdir -p "$mixed"
    n_doc=${FOLIOSET_BENCH_MIXED_DOC:-24}
    n_other=${FOLIOSET_BENCH_MIXED_OTHER:-8}
    fresh_mixed() {
        rm -f "$mixed"/*
        for i in $(seq 1 "$n_doc"); do cp "$root/tests/data/legacy/header-field.doc" "$mixed/d$i.doc"; done
        for i in $(seq 1 "$n_other"); do
            cp "$root/tests/data/legacy/tika__testRTF.rtf" "$mixed/r$i.rtf"
            cp "$root/tests/data/legacy/tika__testFooter.odt" "$mixed/o$i.odt"
        done
        chmod u+w "$mixed"/*
    }
    fresh_mixed
    ours=$(run "$mixed"/*)
    fresh_mixed
    one_office=$(FOLIOSET_OFFICES=1 run "$mixed"/*)
    fresh_mixed
    script=$(/usr/bin/python3 "$uno_script" " | checked" " | page" "$mixed"/* | head -1)
    printf '%-52s %7.2f s\n' "folioset-cli, $((n_doc + 2 * n_other)) legacy documents, whole run" "$ours"
    printf '%-52s %7.2f s\n' "the same with one office (FOLIOSET_OFFICES=1)" "$one_office"
    printf '%-52s %7.2f s\n' "python3-uno script, one office, same edit, no fsync" "$script"
    printf '%-52s %7.2f\n' "ratio folioset-cli / script" "$(calc "$ours / $script")"
    printf '%-52s %7.2f\n' "ratio one office / script" "$(calc "$one_office / $script")"
    for format in doc rtf odt; do
        floor=$(/usr/bin/python3 "$uno_script" --per-document " | checked" " | page" \
            "$work/$format"/* | tail -1)
        printf '%-52s %7.3f s per document\n' "LibreOffice's own load + edit + store ($format)" "$floor"
    done
    # Peak memory of one more such run: folioset-cli's own (VmHWM; /usr/bin/time would count the
    # offices too, which are its children) and its offices' together (their resident sets,
    # sampled every 50 ms).
    fresh_mixed
    "$cli" --yes --header-append " | checked" --footer-append " | page" "$mixed"/* 2>/dev/null &
    pid=$!
    own=0
    offices=0
    while kill -0 "$pid" 2>/dev/null; do
        now=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        [ "${now:-0}" -gt "$own" ] && own=$now
        now=$( (ps --ppid "$pid" -o rss= || true) | awk '{ total += $1 } END { print total + 0 }')
        [ "$now" -gt "$offices" ] && offices=$now
        sleep 0.05
    done
    wait "$pid" || true
    printf '%-52s %7.1f MB\n' "peak memory of that run: folioset-cli itself" "$(calc "$own / 1024")"
    printf '%-52s %7.1f MB\n' "peak memory of that run: its offices together" "$(calc "$offices / 1024")"
else
    echo "python3-uno is missing (apt-get install python3-uno): no comparison with the script"
fi
