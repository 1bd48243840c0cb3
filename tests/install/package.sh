#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder, it holds the binary, the resources and
# the desktop files below /usr, takes its library dependencies from dpkg-shlibdeps and pulls the
# fonts; unpacked anywhere, its brindle runs a sample.
#   package.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
say() { echo "FAIL $*"; fail=1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/brindle_"${version}"_*.deb 2> /dev/null)
[ -f "$deb" ] || { echo "FAIL no brindle_${version}_*.deb"; cat "$work/cpack.log"; exit 1; }

dpkg-deb -c "$deb" | awk '{print $6}' > "$work/files"
for f in usr/bin/brindle usr/share/brindle/samples.ini usr/share/brindle/code_saves_3.ini \
         usr/share/brindle/Tone.wav usr/share/brindle/samples/hello.bas \
         usr/share/applications/brindle.desktop usr/share/icons/hicolor/scalable/apps/brindle.svg \
         usr/share/icons/hicolor/48x48/apps/brindle.png usr/share/man/man1/brindle.1.gz \
         usr/share/bash-completion/completions/brindle; do
  grep -qx "./$f" "$work/files" || say "the package lacks $f"
done
grep -q '^./usr/share/metainfo/.*\.metainfo\.xml$' "$work/files" || say "the package lacks the metainfo"

[ "$(dpkg-deb -f "$deb" Package)" = brindle ] || say "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || say "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for d in 'libc6 (>=' 'libcairo2' 'libpango-1.0-0' fonts-gnutypewriter fonts-dejavu-core; do
  [[ $depends == *"$d"* ]] || say "Depends lacks $d: $depends"
done

dpkg-deb -x "$deb" "$work/root"
out=$("$work/root/usr/bin/brindle" run "$work/root/usr/share/brindle/samples/tables.bas" --no-sound \
      --documents "$work/docs")
[ "$(tail -1 <<< "$out")" = OK ] || say "the unpacked brindle did not run a sample: $out"
exit $fail
