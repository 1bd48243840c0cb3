#!/bin/sh
# Runs a command where the only network is loopback, when the system lets us make one (a user and
# network namespace of our own): nothing the browsers try can leave the machine. Elsewhere the
# command runs as it is, and the pages still offer only 127.0.0.0/8 candidates.
#   peer_loopback_only.sh COMMAND ARGS...
if unshare -rn sh -c 'ip link set lo up' 2>/dev/null; then
  exec unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
echo "peer_loopback_only: no network namespace here; the pages keep to loopback candidates" >&2
exec "$@"
