#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors (clang-tidy on the core libraries) and
# runs every test, checks the formatting, makes and checks the Debian package; then builds again
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once more.
#   scripts/test.sh [-DOPTION=VALUE...]   options for every configure, e.g. -DFOLIOSET_REQUIRE_CORPUS=ON
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in ci asan; do
    cmake --preset "$preset" "$@"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
    if [ "$preset" = ci ]; then
        cmake --build --preset ci --target format-check
        scripts/package.sh build/ci
    fi
done
