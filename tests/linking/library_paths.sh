#!/usr/bin/env bash
# Fails when a program would look for its libraries in a folder that depends on where it is
# started: an empty or relative entry in its RUNPATH or RPATH.
#   library_paths.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
    paths=$(readelf -d "$program" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    [ -n "$paths" ] || continue
    bad=""
    case ":$paths:" in
    *::*) bad="an empty entry" ;;
    esac
    IFS=':' read -r -a entries <<<"$paths"
    for entry in "${entries[@]}"; do
        case "$entry" in
        /* | '$ORIGIN'*) ;;
        *) bad="a relative entry" ;;
        esac
    done
    if [ -n "$bad" ]; then
        echo "$program: its library search path '$paths' has $bad, read as the folder it is started in" >&2
        status=1
    fi
done
exit $status
