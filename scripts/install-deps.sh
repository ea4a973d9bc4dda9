#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building, running and testing Pixtrate needs on Debian 12.
# Usage: scripts/install-deps.sh [run|package|test]
#   package also brings what builds the Debian packages; test brings that and
#   the test tools.
set -euo pipefail

mode=${1:-test}
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev libopenjp2-7-dev zlib1g-dev
  libgif-dev libwebp-dev libfreetype-dev
  librsvg2-bin gzip
)
if [ "$mode" = package ] || [ "$mode" = test ]; then
  packages+=(dpkg-dev file binutils)
fi
if [ "$mode" = test ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    gcc-avr avr-libc binutils-avr simavr
    xvfb xauth python3-xlib python3-pil
    # djpeg, tiff2rgba and opj_decompress: the independent decoders that
    # the reader tests compare with; ImageMagick composes GIF animations for
    # the frame reader's tests, and webp's webpmux and cwebp build WebP
    # animations frame by frame for them
    libjpeg-turbo-progs libtiff-tools libopenjp2-tools imagemagick webp
    # netpbm writes and reads the X bitmaps that read and convert -o .xbm
    # are checked against; scripts/bench-cli.sh times convert against
    # djpeg, pngtopam and tifftopnm, and takes peak sizes with GNU time
    netpbm time
    # the X bitmaps of X11 itself, names like 1x1 that begin with a digit
    # included, which read reads as ImageMagick and netpbm do
    xbitmaps
    # strace shows that a conversion starts the threads it should
    strace
    # FreeType's own Python binding re-derives the fonts' glyphs; the font
    # tests read the fonts of these packages
    python3-freetype fonts-dejavu-core fonts-freefont-ttf fonts-freefont-otf
    xfonts-terminus fonts-terminus-otb
    clang-format
    desktop-file-utils appstream lintian man-db
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
