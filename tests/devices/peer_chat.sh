#!/usr/bin/env bash
# Two brindle processes talk through OPEN "wifi" over loopback: the listener picks a free port and
# names it in its log, the connector (or a hand-made peer) connects there. Only 127.0.0.1 is used.
set -u
brindle=$1
here=$(cd "$(dirname "$0")" && pwd)/peer
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$dir"' EXIT
fail=0

# Starts the listener program $1 in the background and sets port once it listens.
listen() {
  rm -f "$dir/log"
  mkdir -p "$dir/l"
  timeout 20 "$brindle" run "$here/$1" --documents "$dir/l" --seed 1 --listen 127.0.0.1:0 --log "$dir/log" \
    > "$dir/l.out" 2> "$dir/l.err" &
  listener=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^DaPeerToPeer: listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/log" 2> /dev/null)
    [ -n "$port" ] && return
    sleep 0.05
  done
  echo "the listener never listened"
  exit 1
}

expect() {  # name file expected-text
  if [ "$(cat "$2")" != "$3" ]; then
    echo "$1 differs:"
    diff <(printf '%s\n' "$3") "$2" | head -20
    fail=1
  fi
}

# Order, the space of a comma, a zero-length message, the 16384-byte cut, EOF, the reply, and the
# peer leaving while the listener waits in INPUT #.
listen listener.bas
mkdir -p "$dir/c"
timeout 20 "$brindle" run "$here/connector.bas" --documents "$dir/c" --seed 1 --peer "127.0.0.1:$port" > "$dir/c.out" 2>&1
wait $listener
expect listener "$dir/l.out" "$(cat "$here/listener.expected")"
expect connector "$dir/c.out" "$(cat "$here/connector.expected")"
grep -q '^>>> DaPeerToPeer >>> GKPeerStateConnected$' "$dir/log" || { echo "no connected line"; fail=1; }
grep -q '^>>> DaPeerToPeer >>> GKPeerStateDisconnected$' "$dir/log" || { echo "no disconnected line"; fail=1; }

# Hand-made peers: a message cut off by the peer leaving, and a negative length.
raw() {  # name bytes expected-output expected-log-line
  listen raw.bas
  exec 3<> "/dev/tcp/127.0.0.1/$port"
  printf "$2" >&3
  exec 3>&-
  wait $listener
  expect "$1" "$dir/l.out" "$3"
  grep -qF "$4" "$dir/log" || { echo "$1: no log line $4"; fail=1; }
}
raw cut-off '\x02\x00\x00\x00hi\x0a\x00\x00\x00abc' $'[hi]\n[] 0 0\nOK' "left in the middle of a message"
raw negative '\x02\x00\x00\x00ok\xff\xff\xff\xffjunk' $'[ok]\n[] 0 0\nOK' "strLen = -1, strMax = 16384"
raw huge '\x02\x00\x00\x00ok\x00\x00\x00\x7f' $'[ok]\n[] 0 0\nOK' "closing the link"

# Nobody listens (port 1 of loopback refuses): after its tries the program goes on unconnected.
mkdir -p "$dir/n"
timeout 20 "$brindle" run "$here/nobody.bas" --documents "$dir/n" --seed 1 --peer 127.0.0.1:1 > "$dir/n.out" 2>&1
expect nobody "$dir/n.out" "$(cat "$here/nobody.expected")"
exit $fail
