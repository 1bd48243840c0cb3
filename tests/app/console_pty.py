#!/usr/bin/env python3
"""The console as a person meets it on a terminal: started on a pseudo-terminal, it greets, edits
typed lines (arrow keys, history), shows each typed line once, answers INPUT on the prompt's line,
reports a failed run's line on stderr, keeps its history in the documents directory and leaves on
Ctrl-D. Usage: console_pty.py BRINDLE"""
import os
import pty
import select
import sys
import tempfile
import termios
import time

BRINDLE = sys.argv[1]
failures = []


def check(condition, what, seen=b""):
    if not condition:
        failures.append(what)
        print("FAIL:", what, "\n  seen:", repr(seen))


class Console:
    def __init__(self, docs, *args, command="console"):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(BRINDLE, [BRINDLE, command, *args, "--documents", docs, "--seed", "1",
                               "--no-sound"])
        self.seen = b""

    def until(self, wanted, timeout=10.0):
        """Reads until wanted has appeared after what was read before; returns the new bytes."""
        start = len(self.seen)
        end = time.monotonic() + timeout
        while wanted not in self.seen[start:] and time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                self.seen += chunk
        return self.seen[start:]

    def type(self, keys):
        os.write(self.fd, keys)

    def finish(self):
        _, status = os.waitpid(self.pid, 0)
        return os.waitstatus_to_exitcode(status)


LEFT, UP = b"\x1b[D", b"\x1b[A"

with tempfile.TemporaryDirectory() as docs:
    program = os.path.join(docs, "greet.txt")
    with open(program, "w") as f:
        f.write('INPUT "Name"; N$\nPRINT "Hi "; N$\nGOTO nowhere\n')

    console = Console(docs, program)
    banner = console.until(b"OK\r\n")
    check(banner.startswith(b"Welcome to Larkspur Brindle! ") and banner.endswith(b"\r\nOK\r\n"),
          "the banner's first line, then OK", banner)

    # "PRINT 24", Left, "*": the editor makes it PRINT 2*4. The line shows once (the editor's
    # own drawing of it): Brindle does not print it again.
    console.type(b"PRINT 24" + LEFT + b"*\r")
    reply = console.until(b"OK\r\n")
    check(reply.endswith(b"\r\n8\r\nOK\r\n"), "an arrow-key edit gives PRINT 2*4 = 8", reply)
    check(b"PRINT 2*4\r\n" not in reply, "the typed line is not echoed a second time", reply)

    # Up brings the last line back.
    console.type(UP + b"\r")
    reply = console.until(b"OK\r\n")
    check(reply.endswith(b"\r\n8\r\nOK\r\n"), "Up and Return run the last line again", reply)

    # The loaded program: the reply goes on the prompt's line, shown once; the error's line
    # goes to stderr as well.
    console.type(b"RUN\r")
    prompt = console.until(b"Name? ")
    check(b"Name? " in prompt, "INPUT's prompt", prompt)
    console.type(b"Bob\r")
    reply = console.until(b"label")
    check(b"Hi Bob\r\n" in reply, "the program got the reply", reply)
    check(reply.count(b"Bob") == 2, "the reply shows once (then in Hi Bob)", reply)
    rest = console.until(b"3: Undefined GOTO label\r\n")
    check((reply + rest).count(b"ERROR: Undefined GOTO label") == 1 and
          b"3: Undefined GOTO label\r\n" in reply + rest,
          "a failed run reports LINE: MESSAGE on stderr too", reply + rest)

    # Ctrl-C at the prompt breaks, and the console goes on.
    console.type(b"PRI")
    time.sleep(0.2)
    os.kill(console.pid, 2)
    reply = console.until(b"BREAK\r\n")
    check(b"BREAK\r\n" in reply, "Ctrl-C at the prompt", reply)
    console.type(b"PRINT 7\r")
    reply = console.until(b"OK\r\n")
    check(reply.endswith(b"7\r\nOK\r\n"), "the console goes on after a break", reply)

    console.type(b"\x04")
    console.until(b"never", timeout=2.0)
    check(console.finish() == 0, "Ctrl-D leaves with status 0")
    check(termios.tcgetattr(console.fd)[3] & termios.ECHO, "the terminal echoes again afterwards")

    history = os.path.join(docs, "console_history")
    text = open(history, "rb").read() if os.path.exists(history) else b""
    text = text.replace(b"\\040", b" ")  # the editor's file keeps spaces escaped
    check(b"PRINT 2*4" in text and b"PRINT 7" in text, "history kept in the documents directory",
          text)

    # The next session starts with that history: Up gives the last command of the last one.
    console = Console(docs)
    console.until(b"OK\r\n")
    console.type(UP + b"\r")
    reply = console.until(b"OK\r\n")
    check(reply.endswith(b"7\r\nOK\r\n"), "history is read at start", reply)
    console.type(b"\x04")
    console.until(b"never", timeout=2.0)
    console.finish()

    # `run` edits an INPUT reply the same way: shown once, on the prompt's line.
    with open(program, "w") as f:
        f.write('INPUT "Age"; A\nPRINT A + 1\n')
    run = Console(docs, program, command="run")
    run.until(b"Age? ")
    run.type(b"4" + LEFT + b"1\r")
    reply = run.until(b"OK\r\n")
    check(reply.endswith(b"\r\n15\r\nOK\r\n") and reply.count(b"14") == 1,
          "run: an edited INPUT reply (14) shows once", reply)
    check(run.finish() == 0, "run ends with status 0")

print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
