#!/usr/bin/env bash
# Brings every Debian 12 package that building, running and testing Folioset needs onto a fresh
# machine. Run as root, or as a user who may use sudo.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config clang-format clang-tidy
    # the Debian package: dpkg-shlibdeps finds its library dependencies; lintian, appstreamcli
    # and desktop-file-validate check the package, its metainfo and its desktop entry
    dpkg-dev lintian appstream desktop-file-utils
    # libraries
    qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev libpugixml-dev libcli11-dev
    # the run journal: deltas (zstd) and content hashes (xxhash)
    libzstd-dev libxxhash-dev
    libgtest-dev libgmock-dev
    # Arial is drawn with its metric twin
    fonts-liberation
    # a display for machines without one, and a screenshot of the window
    xvfb xauth x11-utils imagemagick
    # the window test that reads back from the X server what reaches the screen (the pointer
    # image, key presses, the framed window), under a window manager
    libxfixes-dev libxtst-dev icewm
    # benchmark: peak memory
    time
    # robustness scripts (hostile packages, kill test) and the libFuzzer targets
    python3 clang libclang-rt-14-dev
    # Word 97-2003, RTF and OpenDocument documents are edited through LibreOffice Writer, driven
    # over C++ UNO (the SDK's cppumaker makes the type headers at build time). Not the -nogui
    # flavour: it lacks Writer's layout files, and the office then stops on any document with
    # comments, even with no window shown.
    libreoffice-writer libreoffice-dev
    # the interop test: what folioset-cli wrote, opened in python-docx, and the first page of
    # LibreOffice's PDF of it read with pdftotext
    python3-docx poppler-utils
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
