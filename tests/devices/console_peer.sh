#!/usr/bin/env bash
# OPEN "wifi" typed at the console waits for the link as a program's OPEN does: --listen and
# --peer stand for the picker, and the console prints OK and reads its next line only once the
# link has connected or given up. Only 127.0.0.1 is used.
#   console_peer.sh BRINDLE
set -u
brindle=$1
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$dir"' EXIT
fail=0

expect() {  # name file expected-text
  if [ "$(cat "$2"; echo x)" != "$(printf '%s' "$3"; echo x)" ]; then
    echo "$1 differs:"
    diff <(printf '%s' "$3") "$2" | head -20
    fail=1
  fi
}

# Starts a console that listens, with stdin from $1, and sets port once it listens. timeout keeps
# to the console alone (--foreground): otherwise it passes a signal on to its whole process group
# as well, and the console would take a SIGINT sent to it twice.
listening_console() {
  rm -f "$dir/log"
  mkdir -p "$dir/docs"
  timeout --foreground 20 "$brindle" console --documents "$dir/docs" --listen 127.0.0.1:0 --log "$dir/log" \
    < "$1" > "$dir/out" 2> "$dir/err" 7>&- &
  console=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^DaPeerToPeer: listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/log" 2> /dev/null)
    [ -n "$port" ] && return
    sleep 0.05
  done
  echo "the console never listened"
  exit 1
}

# A peer that comes a while after OPEN: the lines typed after it all see the link connected, and
# what they send arrives; INPUT # waits for the peer's message, sent a while after it connects.
cat > "$dir/chat.in" <<'IN'
OPEN "wifi" AS #1
PRINT "LINK"; IsWifiConnected
INPUT #1, M$
PRINT "GOT "; M$
PRINT #1, "BACK"
CLOSE #1
IN
listening_console "$dir/chat.in"
python3 -c '
import socket, struct, sys, time
time.sleep(0.5)
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=15)
time.sleep(0.5)
s.sendall(struct.pack("<i", 2) + b"HI")
data = b""
while True:
    d = s.recv(65536)
    if not d:
        break
    data += d
texts = []
while len(data) >= 4:
    n = struct.unpack("<i", data[:4])[0]
    texts.append(data[4:4 + n].decode())
    data = data[4 + n:]
print("|".join(texts))
' "$port" > "$dir/peer.out"
wait $console
expect chat "$dir/out" 'OPEN "wifi" AS #1
OK
PRINT "LINK"; IsWifiConnected
LINK1
OK
INPUT #1, M$
PRINT "GOT "; M$
GOT HI
OK
PRINT #1, "BACK"
OK
CLOSE #1
OK
'
expect "chat (peer)" "$dir/peer.out" 'BACK
'

# Nobody listens (port 1 of loopback refuses): once the tries are over, the link is not connected.
mkdir -p "$dir/n"
printf '%s\n' 'OPEN "wifi" AS #1' 'PRINT "LINK"; IsWifiConnected' |
  timeout 20 "$brindle" console --documents "$dir/n" --peer 127.0.0.1:1 --log "$dir/n.log" > "$dir/n.out" 2>&1
expect nobody "$dir/n.out" 'OPEN "wifi" AS #1
OK
PRINT "LINK"; IsWifiConnected
LINK0
OK
'
grep -q '^DaPeerToPeer: no peer at 127.0.0.1:1$' "$dir/n.log" || { echo "nobody: no give-up line"; fail=1; }

# SIGINT while the console waits is the user's break, as in a program: BREAK, then the next line.
mkfifo "$dir/break.in"
exec 7<>"$dir/break.in"
echo 'OPEN "wifi" AS #1' >&7
listening_console "$dir/break.in"
sleep 0.3
kill -INT $console
sleep 0.3
echo 'PRINT 5' >&7
exec 7>&-
wait $console
expect break "$dir/out" 'OPEN "wifi" AS #1

BREAK
PRINT 5
5
OK
'
exit $fail
