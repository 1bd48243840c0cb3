#!/usr/bin/env bash
# Puts the test photograph astronaut.png (from Debian's python3-skimage data folder) into DIR,
# once: the package is downloaded with apt-get and only the one picture is kept.
set -eu
dir=$1
[ -s "$dir/astronaut.png" ] && exit 0
mkdir -p "$dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download python3-skimage > /dev/null 2>&1) || exit 1
dpkg-deb --fsys-tarfile "$work"/python3-skimage_*.deb |
  tar -x -O ./usr/lib/python3/dist-packages/skimage/data/astronaut.png > "$work/astronaut.png"
mv "$work/astronaut.png" "$dir/astronaut.png"
