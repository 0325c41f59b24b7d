#!/usr/bin/env bash
# Makes the Debian package from a configured and built tree (default build/release, the preset
# the package is meant to be made from), checks what it holds and what it depends on, runs
# lintian on it (any error or warning fails), validates its AppStream metainfo and desktop entry,
# checks that NEWS, the metainfo and CMakeLists.txt name the same version, unpacks it into a
# scratch root and runs from there both programs' --version and a preview through both engines.
# Under CI (root on a fresh machine) it also installs the package with apt, runs the installed
# folioset-cli, and removes the package again.
#   scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
id=io.github.folioset.folioset

rm -f "$build"/folioset_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/folioset_*.deb)
echo "package: $deb"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/folioset ./usr/bin/folioset-cli ./usr/share/folioset/HAND-M.CUR \
    ./usr/share/folioset/drag.ico ./usr/share/applications/$id.desktop \
    ./usr/share/icons/hicolor/scalable/apps/folioset.svg \
    ./usr/share/metainfo/$id.metainfo.xml ./usr/share/man/man1/folioset-cli.1.gz \
    ./usr/share/man/man1/folioset.1.gz \
    ./usr/share/doc/folioset/copyright ./usr/share/doc/folioset/changelog.gz \
    ./usr/share/lintian/overrides/folioset; do
    if ! grep -q " $path\$" <<<"$contents"; then
        echo "the package lacks $path" >&2
        exit 1
    fi
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for library in libqt6widgets6 libzip4 libpugixml1v5 libzstd1 libxxhash0 fonts-liberation; do
    if ! grep -q "$library" <<<"$depends"; then
        echo "the package does not declare its dependency on $library" >&2
        exit 1
    fi
done

# lintian: no error and no warning. A tag the package cannot avoid is overridden in the package
# itself, with its reason (cmake/Install.cmake).
root_allowed=()
if [ "$(id -u)" -eq 0 ]; then
    root_allowed=(--allow-root)
fi
lintian "${root_allowed[@]}" --fail-on error,warning "$deb"
echo "lintian: no errors or warnings"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
appstreamcli validate --no-net "$scratch/usr/share/metainfo/$id.metainfo.xml"
# The tree as installed: the metainfo's launchable names the desktop entry the package holds.
appstreamcli validate-tree --no-net "$scratch"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$scratch/usr/share/applications/$id.desktop"
    echo "desktop entry: valid"
fi

# The version and its date are written in three places: CMakeLists.txt, NEWS (whose newest
# section becomes the package's changelog) and the metainfo's newest release.
expected="$(sed -n 's/^project(Folioset VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
news=$(sed -n '1s/^Folioset \([0-9.]*\) (\([0-9-]*\))$/\1 \2/p' NEWS)
release=$(sed -n 's/.*<release version="\([0-9.]*\)" date="\([0-9-]*\)".*/\1 \2/p' \
    "resources/$id.metainfo.xml" | head -n 1)
if [ "${news%% *}" != "$expected" ] || [ "$release" != "$news" ]; then
    echo "CMakeLists.txt says $expected, NEWS begins with '$news' and the metainfo's newest" \
        "release is '$release'; give the version a section in NEWS and a release in the" \
        "metainfo, with the same date." >&2
    exit 1
fi
for program in folioset-cli folioset; do
    got=$("$scratch/usr/bin/$program" --version)
    if [ "$got" != "$program $expected" ]; then
        echo "$program --version printed '$got', not '$program $expected'" >&2
        exit 1
    fi
done
echo "unpacked: $got"
# Both engines from the package's own programs, on documents of the checkout; a dry run writes
# nothing, so they are read in place.
"$scratch/usr/bin/folioset-cli" --yes --dry-run --header-append " +X" \
    tests/data/docx4j__odd_even.docx tests/data/legacy/made__first-page-own-footer.doc >/dev/null
echo "unpacked: folioset-cli previews a .docx and a Word 97-2003 document"

# Installing changes the machine: only on a CI run, where it is ours alone.
if [ "${CI:-}" = "true" ] && [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq "./$deb" >/dev/null
    /usr/bin/folioset-cli --version
    apt-get remove -y -qq folioset >/dev/null
else
    # Without installing: apt must find every declared dependency.
    apt-get install -s "./$deb" >/dev/null
fi
echo "the package installs and runs"
