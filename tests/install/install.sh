#!/usr/bin/env bash
# An install into a temporary prefix, moved elsewhere before it runs: the installed brindle runs a
# sample from another working directory with its resources from P/share/brindle (never from the
# source tree), documents go where XDG says, and the desktop files pass their validators.
#   install.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1
source=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
say() { echo "FAIL $*"; fail=1; }

cmake --install "$build" --prefix "$work/P" > "$work/install.log" || { cat "$work/install.log"; exit 1; }
# Wherever the prefix lands, it must work on its own.
mv "$work/P" "$work/moved"
P=$work/moved
brindle=$P/bin/brindle
mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere" || exit 1
export HOME=$work/home
unset XDG_DATA_HOME

# Everything under resources/ is installed, and the desktop files where desktops look for them.
diff <(cd "$source/resources" && find . -type f | sort) <(cd "$P/share/brindle" && find . -type f | sort) ||
  say "share/brindle differs from resources/"
for f in bin/brindle share/applications/brindle.desktop share/icons/hicolor/scalable/apps/brindle.svg \
         share/man/man1/brindle.1.gz share/bash-completion/completions/brindle; do
  [ -f "$P/$f" ] || say "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png=$P/share/icons/hicolor/${size}x${size}/apps/brindle.png
  file "$png" | grep -q "PNG image data, $size x $size" || say "icon $png: $(file -b "$png")"
done
metainfo=$(ls "$P"/share/metainfo/*.metainfo.xml 2> /dev/null)
[ -f "$metainfo" ] || say "no metainfo installed"

# A sample, run from another directory, prints what the build's own brindle prints.
"$brindle" run "$P/share/brindle/samples/tables.bas" --no-sound > installed.out 2> installed.err
status=$?
"$build/app/brindle" run "$source/resources/samples/tables.bas" --no-sound --documents "$work/d0" > built.out
[ $status = 0 ] && [ ! -s installed.err ] && cmp -s installed.out built.out ||
  say "sample run: status $status, $(head -3 installed.err)"
# The first start created the documents directory: $XDG_DATA_HOME/brindle, by default under ~.
[ -d "$HOME/.local/share/brindle" ] || say "no ~/.local/share/brindle after the first start"
"$brindle" --version | grep -qx "brindle $version" || say "--version: $("$brindle" --version)"

# Resources come from P/share/brindle: a picture placed there loads by its bare name ...
cp "$P/share/icons/hicolor/24x24/apps/brindle.png" "$P/share/brindle/marker.png"
printf 'LOADSPRITE 1, "marker.png"\nPRINT SPRITEWIDTH(1); "x"; SPRITEHEIGHT(1)\n' > sprite.bas
[ "$("$brindle" run sprite.bas --no-sound)" = "$(printf '24x24\nOK')" ] || say "marker.png from the prefix"
# ... and a resource removed from the prefix is not found anywhere else, though the source tree
# has it (the log names a file it found but could not decode).
printf 'LOADSPRITE 1, "Tone.wav"\n' > tone.bas
"$brindle" run tone.bas --no-sound --log - 2>&1 | grep -q 'LoadSprite: Tone.wav' ||
  say "Tone.wav is not found in the prefix"
rm "$P/share/brindle/Tone.wav"
! "$brindle" run tone.bas --no-sound --log - 2>&1 | grep -q 'LoadSprite: Tone.wav' ||
  say "Tone.wav was found outside the prefix"

# Documents follow XDG_DATA_HOME (an absolute one; a relative one is ignored, as XDG says).
printf 'OPEN "note.txt" FOR OUTPUT AS #1\nPRINT #1, "kept"\nCLOSE #1\n' > note.bas
XDG_DATA_HOME=$work/xdg "$brindle" run note.bas --no-sound > /dev/null
[ -f "$work/xdg/brindle/*^&Anote.txt" ] || say "note.txt is not in \$XDG_DATA_HOME/brindle"
XDG_DATA_HOME=relative "$brindle" run note.bas --no-sound > /dev/null
[ -f "$HOME/.local/share/brindle/*^&Anote.txt" ] && [ ! -e relative ] || say "relative XDG_DATA_HOME was used"

# The validators have nothing to say.
out=$(desktop-file-validate "$P/share/applications/brindle.desktop" 2>&1) && [ -z "$out" ] ||
  say "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || say "appstreamcli validate: $out"
grep -q "<release version=\"$version\"" "$metainfo" || say "metainfo has no release $version"
LC_ALL=C MANWIDTH=80 man --warnings -l "$P/share/man/man1/brindle.1.gz" > man.txt 2> man.err
[ -s man.txt ] && [ ! -s man.err ] || say "man -l: $(cat man.err)"
grep -q "Brindle $version" man.txt || say "the manual does not show version $version"

# --help, the manual and the completion know the same commands and options.
source "$P/share/bash-completion/completions/brindle"
complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _brindle; echo "${COMPREPLY[*]}"; }
[ "$(complete_words brindle "")" = "run console export import" ] || say "completion of commands: $(complete_words brindle "")"
[ "$(complete_words brindle run x.bas --scr)" = "--screenshot" ] || say "completion of --scr"
touch prog.bas
[ "$(complete_words brindle run pr)" = "prog.bas" ] || say "completion of run FILE"
for option in $("$brindle" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" man.txt || say "the manual does not mention $option"
  [[ " $(complete_words brindle "$option") " == *" $option "* ]] || say "completion lacks $option"
done
exit $fail
