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

# A peer that counts what arrives until the program's end closes the link: nothing written just
# before END or CLOSE may be lost.
sink() {  # program expected-messages
  rm -f "$dir/sink.port"
  python3 -c '
import socket, struct, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(1)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
s.settimeout(15)
c, _ = s.accept()
c.settimeout(15)
data = b""
while True:
    d = c.recv(65536)
    if not d:
        break
    data += d
texts = []
while len(data) >= 4:
    n = struct.unpack("<i", data[:4])[0]
    texts.append(data[4:4 + n].decode())
    data = data[4 + n:]
print(len(texts), "|".join(texts))
' "$dir/sink.port.tmp" > "$dir/sink.out" &
  local sinker=$!
  for _ in $(seq 100); do
    [ -s "$dir/sink.port.tmp" ] && break
    sleep 0.05
  done
  mkdir -p "$dir/s"
  timeout 20 "$brindle" run "$here/$1" --documents "$dir/s" --seed 1 --peer "127.0.0.1:$(cat "$dir/sink.port.tmp")" \
    > "$dir/s.out" 2>&1
  wait $sinker
  rm -f "$dir/sink.port.tmp"
  expect "$1 (peer)" "$dir/sink.out" "$2"
}
sink burst.bas "5 1|2|3|4|5"
sink burst_close.bas "3 a| |b"
expect "burst_close.bas" "$dir/s.out" $'closed 0\nOK'

# Nobody listens (port 1 of loopback refuses): after its tries the program goes on unconnected.
mkdir -p "$dir/n"
timeout 20 "$brindle" run "$here/nobody.bas" --documents "$dir/n" --seed 1 --peer 127.0.0.1:1 > "$dir/n.out" 2>&1
expect nobody "$dir/n.out" "$(cat "$here/nobody.expected")"
exit $fail
