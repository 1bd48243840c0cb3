#!/usr/bin/env python3
"""Output stays live and waits do not spin: printed text reaches a terminal and a pipe while the
program still runs; Ctrl-C ends a run whose output nobody reads; waiting for a line, a touch or a
listing page takes no CPU. No wait is without a limit: a run that does not end in time is killed
and reported. Usage: live_output.py BRINDLE"""
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time

BRINDLE = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def reap(child, what, limit=10.0):
    """Waits for child's end (a process or a pid); one still there after limit seconds is killed
    and reported."""
    popen = isinstance(child, subprocess.Popen)
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if (child.poll() is not None) if popen else os.waitpid(child, os.WNOHANG)[0]:
            return
        time.sleep(0.02)
    check(False, "%s: hung, killed after %g s" % (what, limit))
    if popen:
        child.kill()
        child.wait()
    else:
        os.kill(child, signal.SIGKILL)
        os.waitpid(child, 0)


# Prints a line, then stays busy for two seconds without printing.
SLOW = 'PRINT "first"\nT = TICKCOUNT\nWHILE TICKCOUNT - T < 2\nWEND\nPRINT "last"\n'


def first_line_delay(fd, start):
    """Seconds from start until "first" arrives on fd, and whether "last" came with it."""
    seen = b""
    while b"first" not in seen and time.monotonic() - start < 10:
        if select.select([fd], [], [], 0.02)[0]:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
    return time.monotonic() - start, b"last" in seen


with tempfile.TemporaryDirectory() as docs:
    slow = os.path.join(docs, "slow.bas")
    with open(slow, "w") as f:
        f.write(SLOW)
    args = [BRINDLE, "run", slow, "--documents", docs, "--no-sound"]

    # On a terminal: at once (the slice that printed ends long before the loop does).
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(BRINDLE, args)
    delay, ended = first_line_delay(fd, start)
    reap(pid, "a run on a terminal")
    os.close(fd)
    check(delay < 1.0 and not ended, "a terminal sees the first line at once (%.2f s)" % delay)

    # Into a pipe: within about a second, still long before the loop ends.
    start = time.monotonic()
    run = subprocess.Popen(args, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    delay, ended = first_line_delay(run.stdout.fileno(), start)
    reap(run, "a run into a pipe")
    run.stdout.close()
    check(delay < 1.7 and not ended, "a pipe sees the first line within a second (%.2f s)" % delay)

    # A run printing into a pipe nobody reads blocks on it; Ctrl-C still ends it, status 2.
    flood = os.path.join(docs, "flood.bas")
    with open(flood, "w") as f:
        f.write('WHILE 1\nPRINT "a line nobody reads"\nWEND\n')
    run = subprocess.Popen([BRINDLE, "run", flood, "--documents", docs, "--no-sound"],
                           stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    time.sleep(0.5)  # the pipe is full long before
    start = time.monotonic()
    run.send_signal(signal.SIGINT)
    try:
        status = run.wait(timeout=5)
    except subprocess.TimeoutExpired:
        run.kill()
        status = run.wait(timeout=5)
    took = time.monotonic() - start
    run.stdout.close()
    check(status == 2 and took < 1.5,
          "Ctrl-C ends a run blocked on its output: status %d after %.2f s" % (status, took))

    # Waits sleep: a console waiting for a line, a touch or a listing page uses (almost) no CPU.
    listing = os.path.join(docs, "long.txt")
    with open(listing, "w") as f:
        f.write("".join("PRINT %d\n" % i for i in range(300)))
    waits = {"INPUT": "INPUT A\n", "PAUSE": "PAUSE\n", "listing page": "LIST\n",
             "RUN of nothing": "NEW\nRUN\n"}
    for name, typed in waits.items():
        console = subprocess.Popen([BRINDLE, "console", listing, "--documents", docs,
                                    "--no-sound"], stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL)
        console.stdin.write(typed.encode())
        console.stdin.flush()
        time.sleep(0.3)
        before = os.times()
        with open("/proc/%d/stat" % console.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        cpu_before = int(fields[11]) + int(fields[12])
        time.sleep(1.0)
        with open("/proc/%d/stat" % console.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        cpu = (int(fields[11]) + int(fields[12]) - cpu_before) / os.sysconf("SC_CLK_TCK")
        console.stdin.close()  # end of input: the console ends
        reap(console, "end of input while waiting in %s" % name)
        check(cpu < 0.2, "waiting in %s takes no CPU (%.2f s in 1 s)" % (name, cpu))

print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
