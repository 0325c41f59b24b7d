#!/usr/bin/env bash
# Builds the two libFuzzer targets (preset fuzz) and runs each for SECONDS (default 20) on seed
# documents made by tests/robustness/make_seeds.py. A crash, a leak or a hang fails the run and
# leaves its input in build/fuzz/findings/. Run longer by hand: scripts/fuzz.sh 900
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
cmake --preset fuzz
cmake --build --preset fuzz-open
cmake --build --preset fuzz-edit
seeds=build/fuzz/seeds
python3 tests/robustness/make_seeds.py "$seeds"
mkdir -p build/fuzz/findings
for target in open edit; do
    mkdir -p "build/fuzz/corpus-$target"
    "build/fuzz/bin/folioset_fuzz_$target" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/findings/"$target"- \
        "build/fuzz/corpus-$target" "$seeds/$target"
done
