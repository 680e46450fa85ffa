#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Thudmill need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev zlib1g-dev libpng-dev libjpeg-dev
    # outside XML and MP3 files are read by libraries made for untrusted input
    libexpat1-dev libmpg123-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    # only for the tests: a small window manager and simulated input for the end-to-end run of the
    # window, and an MP3 encoder that makes the MP3 click fixture
    twm xdotool lame
    fonts-open-sans
    clang-format
    # a compile-only pass of the product's sources with a second compiler
    clang
    # reads the text of the standalone program's screenshots in scripts/e2e-hooks.sh
    tesseract-ocr
    # only for regenerating resources/ (the wordmark's typeface)
    fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
