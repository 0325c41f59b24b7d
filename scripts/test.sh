#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors (clang-tidy on the core libraries) and
# runs every test, checks the formatting; builds the release the Debian package is made from and
# makes and checks the package (lintian, AppStream, installing it); then builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once more.
#   scripts/test.sh [-DOPTION=VALUE...]   options for every configure, e.g. -DFOLIOSET_REQUIRE_CORPUS=ON
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in ci release asan; do
    cmake --preset "$preset" "$@"
    cmake --build --preset "$preset"
    case "$preset" in
    ci)
        ctest --preset ci
        cmake --build --preset ci --target format-check
        ;;
    release)
        # The package checked is the one users install: made from the release build, not from
        # the test build.
        scripts/package.sh build/release
        ;;
    asan)
        ctest --preset asan
        ;;
    esac
done
