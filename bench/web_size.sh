#!/usr/bin/env bash
# The site's transfer size: each file of build-web/site compressed as a server would send it
# (gzip -9, and brotli -q 11 when the tool is there), largest first, then the total and what a
# first visit fetches before the banner shows.
# Usage: bench/web_size.sh [SITE_DIR]   (default: build-web/site, made by `make web`)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
site=${1:-$root/build-web/site}
[ -f "$site/index.html" ] || { echo "build the site first: make web" >&2; exit 2; }
have_brotli=0
command -v brotli >/dev/null && have_brotli=1
# The files the page needs before the banner (index.html and what it loads at once).
first='index.html style.css fonts/fonts.css fonts/RobotoSlab-Regular.woff2 app.js brindle-engine.js
brindle-engine.wasm brindle-engine.data'
total_raw=0 total_gz=0 total_br=0 first_gz=0 first_br=0
rows=$(cd "$site" && find . -type f | sed 's|^\./||' | sort | while read -r f; do
  raw=$(stat -c %s "$site/$f")
  gz=$(gzip -9 -c "$site/$f" | wc -c)
  # A server sends a file as it is when compressing does not make it smaller.
  [ "$gz" -lt "$raw" ] || gz=$raw
  br=$gz
  if [ $have_brotli = 1 ]; then br=$(brotli -q 11 -c "$site/$f" | wc -c); [ "$br" -lt "$raw" ] || br=$raw; fi
  echo "$raw $gz $br $f"
done | sort -k2 -n -r)
printf '%10s %10s %10s  %s\n' bytes gzip-9 brotli file
while read -r raw gz br f; do
  printf '%10d %10d %10d  %s\n' "$raw" "$gz" "$br" "$f"
  total_raw=$((total_raw + raw)); total_gz=$((total_gz + gz)); total_br=$((total_br + br))
  for g in $first; do [ "$g" = "$f" ] && { first_gz=$((first_gz + gz)); first_br=$((first_br + br)); }; done
done <<< "$rows"
printf '%10d %10d %10d  %s\n' $total_raw $total_gz $total_br "whole site"
printf '%10s %10d %10d  %s\n' - $first_gz $first_br "before the banner"
[ $have_brotli = 1 ] || echo "(brotli is missing: its column repeats gzip's)"
