#!/usr/bin/env bash
# What the run journal costs: time side by side with the same run without it (and the durable
# copy, the floor of a safe rewrite), on the small and text sets of bench/run.sh, repeated; and
# the disk it takes for 200 generated documents.
#   bench/journal.sh [BUILD_DIR] [REPEATS]   (BUILD_DIR defaults to build/dev, REPEATS to 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/dev}" && pwd)
repeats=${2:-3}
bin=$build/bin
top=${FOLIOSET_BENCH_DIR:-/var/tmp/folioset-bench}
for tool in "$bin/folioset-cli" "$bin/folioset-bench-durable-copy"; do
    [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 2; }
done

make_set() {
    local folder=$top/$1
    if [ ! -f "$folder/.complete-$3" ]; then
        echo "Making the $1 set in $folder ..."
        rm -rf "$folder"
        /usr/bin/python3 "$root/bench/make_corpus.py" "$folder" --kind "$2" --count "$3"
        touch "$folder/.complete-$3"
    fi
}
make_set small small 300
make_set text text 12
make_set generated200 small 200

work=$top/journal-work
state=$top/journal-state
fresh_copy() {
    rm -rf "$work" "$state"
    mkdir -p "$work" "$state"
    cp "$top/$1"/*.docx "$work"/
    sync
}

# seconds COMMAND...: the wall time of one run, in seconds.
seconds() {
    local started ended
    started=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    ended=$(date +%s.%N)
    awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.3f", b - a }'
}

edit=(--yes --header-append " | checked" --footer-append " | page")
for set in small text; do
    echo "== $set: $(ls "$top/$set"/*.docx | wc -l) documents, $(du -sh "$top/$set" | cut -f1)"
    printf '  %-6s %10s %12s %12s %12s %12s\n' run "copy s" "no journal s" "journal s" \
        "journal/no" "journal/copy"
    for round in $(seq 1 "$repeats"); do
        fresh_copy "$set"
        copy=$(seconds "$bin/folioset-bench-durable-copy" "$work"/*.docx)
        fresh_copy "$set"
        plain=$(seconds "$bin/folioset-cli" --no-journal "${edit[@]}" "$work"/*.docx)
        fresh_copy "$set"
        journaled=$(XDG_STATE_HOME=$state seconds "$bin/folioset-cli" "${edit[@]}" "$work"/*.docx)
        kept=$(du -sb "$state" | cut -f1)
        printf '  %-6s %10s %12s %12s %12s %12s   journal %s bytes\n' "$round" "$copy" "$plain" \
            "$journaled" "$(awk -v a="$journaled" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')" \
            "$(awk -v a="$journaled" -v b="$copy" 'BEGIN { printf "%.2f", a / b }')" "$kept"
    done
done

# Disk use (blocks, as du counts them) of the documents' folder plus the state folder, before
# and after one journaled run, against the documents' size.
fresh_copy generated200
size=$(cat "$work"/*.docx | wc -c)
before=$(($(du -s --block-size=1 "$work" | cut -f1) + $(du -s --block-size=1 "$state" | cut -f1)))
XDG_STATE_HOME=$state "$bin/folioset-cli" "${edit[@]}" "$work"/*.docx >/dev/null 2>&1
after=$(($(du -s --block-size=1 "$work" | cut -f1) + $(du -s --block-size=1 "$state" | cut -f1)))
echo "== 200 generated documents, $size bytes: disk use grew by $((after - before)) bytes" \
    "($(awk -v a=$((after - before)) -v b="$size" 'BEGIN { printf "%.2f", 100 * a / b }')% of" \
    "their size); the journal file holds $(du -sb "$state/folioset/runs" | cut -f1) bytes"
rm -rf "$work" "$state"
