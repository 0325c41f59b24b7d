#!/usr/bin/env bash
# Makes the Debian package from a configured and built tree (default build/ci), checks what it
# holds and what it depends on, unpacks it into a scratch root and runs both programs' --version
# from there. Under CI (root on a fresh machine) it also installs the package with apt, runs the
# installed folioset-cli, and removes the package again.
#   scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}

rm -f "$build"/folioset_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/folioset_*.deb)
echo "package: $deb"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/folioset ./usr/bin/folioset-cli ./usr/share/folioset/HAND-M.CUR \
    ./usr/share/folioset/drag.ico ./usr/share/applications/folioset.desktop \
    ./usr/share/icons/hicolor/scalable/apps/folioset.svg \
    ./usr/share/metainfo/folioset.metainfo.xml ./usr/share/man/man1/folioset-cli.1.gz \
    ./usr/share/man/man1/folioset.1.gz \
    ./usr/share/doc/folioset/copyright; do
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

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
expected="$(sed -n 's/^project(Folioset VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
for program in folioset-cli folioset; do
    got=$("$scratch/usr/bin/$program" --version)
    if [ "$got" != "$program $expected" ]; then
        echo "$program --version printed '$got', not '$program $expected'" >&2
        exit 1
    fi
done
echo "unpacked: $got"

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
