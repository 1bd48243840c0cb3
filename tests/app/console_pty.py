#!/usr/bin/env python3
"""The console as a person meets it on a terminal: started on a pseudo-terminal, it greets, edits
typed lines (arrow keys, history), shows each typed line once (typed ahead too), answers INPUT on
the prompt's line, reports a failed run's line on stderr, keeps its history in the documents
directory and leaves on Ctrl-D. Every wait has a limit: a step that gets no answer is reported by
name and the console is killed. Usage: console_pty.py BRINDLE"""
import os
import pty
import select
import signal
import sys
import tempfile
import termios
import time

BRINDLE = sys.argv[1]
failures = []
WAIT = 10.0  # seconds a step may take, however loaded the machine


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
        self.closed = False
        self.status = None

    def read_some(self, timeout):
        """Adds what the console wrote within timeout to seen; False once the terminal is closed."""
        if self.closed:
            return False
        if select.select([self.fd], [], [], timeout)[0]:
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:  # EIO: the console has gone
                chunk = b""
            if not chunk:
                self.closed = True
                return False
            self.seen += chunk
        return True

    def until(self, wanted, step):
        """Reads until wanted has appeared after what was read before; returns the new bytes.
        A step that does not show it in time (or the console's end) is a failure of its own."""
        start = len(self.seen)
        end = time.monotonic() + WAIT
        while wanted not in self.seen[start:] and time.monotonic() < end:
            if not self.read_some(0.05):
                break
        if wanted not in self.seen[start:]:
            check(False, "%s: no %r within %g s" % (step, wanted, WAIT), self.seen[start:])
        return self.seen[start:]

    def type(self, keys):
        os.write(self.fd, keys)

    def finish(self, step):
        """Reads to the end and returns the exit status; a console still there after WAIT is
        killed and the step reported as hung."""
        start = len(self.seen)
        end = time.monotonic() + WAIT
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
            elif time.monotonic() >= end:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                self.status = -signal.SIGKILL
                check(False, "%s: hung, killed after %g s" % (step, WAIT), self.seen[start:])
            elif not self.read_some(0.05):
                time.sleep(0.01)  # the terminal is closed: only the exit is left to see
        while self.read_some(0):  # output written just before the end
            pass
        return self.status


LEFT, UP = b"\x1b[D", b"\x1b[A"
# The usual umask, under which a file created with mode 0666 could be read by everyone.
os.umask(0o022)

with tempfile.TemporaryDirectory() as docs:
    program = os.path.join(docs, "greet.txt")
    with open(program, "w") as f:
        f.write('INPUT "Name"; N$\nPRINT "Hi "; N$\nGOTO nowhere\n')

    console = Console(docs, program)
    banner = console.until(b"OK\r\n", "the banner")
    check(banner.startswith(b"Welcome to Larkspur Brindle! ") and banner.endswith(b"\r\nOK\r\n"),
          "the banner's first line, then OK", banner)

    # "PRINT 24", Left, "*": the editor makes it PRINT 2*4. The line shows once (the editor's
    # own drawing of it): Brindle does not print it again.
    console.type(b"PRINT 24" + LEFT + b"*\r")
    reply = console.until(b"OK\r\n", "an edited line")
    check(reply.endswith(b"\r\n8\r\nOK\r\n"), "an arrow-key edit gives PRINT 2*4 = 8", reply)
    check(b"PRINT 2*4\r\n" not in reply, "the typed line is not echoed a second time", reply)

    # Up brings the last line back.
    console.type(UP + b"\r")
    reply = console.until(b"OK\r\n", "Up")
    check(reply.endswith(b"\r\n8\r\nOK\r\n"), "Up and Return run the last line again", reply)

    # The loaded program: the reply goes on the prompt's line, shown once; the error's line
    # goes to stderr as well.
    console.type(b"RUN\r")
    console.until(b"Name? ", "INPUT's prompt")
    console.type(b"Bob\r")
    reply = console.until(b"3: Undefined GOTO label\r\n", "the reply to INPUT")
    check(b"Hi Bob\r\n" in reply, "the program got the reply", reply)
    check(reply.count(b"Bob") == 2, "the reply shows once (then in Hi Bob)", reply)
    check(reply.count(b"ERROR: Undefined GOTO label") == 1,
          "a failed run reports LINE: MESSAGE on stderr too", reply)

    # Typed ahead, before the program even starts: the reply waits for INPUT, and shows once.
    console.type(b"RUN\rBob\r")
    reply = console.until(b"3: Undefined GOTO label\r\n", "a reply typed ahead")
    check(b"Hi Bob\r\n" in reply and reply.count(b"Bob") == 2,
          "a reply typed ahead goes to INPUT and shows once", reply)

    # Ctrl-C at the prompt (once the editor holds the typed "PRI") breaks, and the console goes
    # on with an empty line.
    console.type(b"PRI")
    console.until(b"PRI", "typing before a break")
    os.kill(console.pid, signal.SIGINT)
    console.until(b"BREAK\r\n", "Ctrl-C at the prompt")
    console.type(b"PRINT 7\r")
    reply = console.until(b"OK\r\n", "the line after a break")
    check(reply.endswith(b"\r\n7\r\nOK\r\n") and b"PRIPRINT" not in reply,
          "the console goes on after a break", reply)

    console.type(b"\x04")
    check(console.finish("Ctrl-D") == 0, "Ctrl-D leaves with status 0")
    check(termios.tcgetattr(console.fd)[3] & termios.ECHO, "the terminal echoes again afterwards")
    os.close(console.fd)

    history = os.path.join(docs, "console_history")
    text = open(history, "rb").read() if os.path.exists(history) else b""
    text = text.replace(b"\\040", b" ")  # the editor's file keeps spaces escaped
    check(b"PRINT 2*4" in text and b"PRINT 7" in text, "history kept in the documents directory",
          text)
    mode = os.stat(history).st_mode & 0o777
    check(mode == 0o600, "a new history is the user's alone (mode 0600)", oct(mode).encode())

    # The next session starts with that history: Up gives the last command of the last one. The
    # Ctrl-D typed with it ends the session once that line has run.
    console = Console(docs)
    console.until(b"OK\r\n", "the banner of the next session")
    console.type(UP + b"\r\x04")
    status = console.finish("Ctrl-D typed ahead")
    check(status == 0 and b"\r\n7\r\nOK\r\n" in console.seen, "history is read at start",
          console.seen)
    os.close(console.fd)

    # A history file that is a link out of the documents directory is neither read nor written,
    # and the outside file keeps its mode.
    handle, outside = tempfile.mkstemp(prefix="brindle-outside-")
    os.close(handle)
    with open(outside, "wb") as f:
        f.write(b"PRINT 600+66\n")
    os.chmod(outside, 0o640)
    os.rename(history, history + ".kept")
    os.symlink(outside, history)
    console = Console(docs)
    console.until(b"OK\r\n", "the banner with a linked history")
    console.type(UP + b"\rPRINT 5\r\x04")
    console.finish("a session with a linked history")
    check(b"666" not in console.seen, "a linked history is not recalled", console.seen)
    check(open(outside, "rb").read() == b"PRINT 600+66\n" and os.stat(outside).st_mode & 0o777 == 0o640,
          "a linked history is not written", open(outside, "rb").read())
    os.close(console.fd)
    os.remove(history)
    os.remove(outside)
    os.rename(history + ".kept", history)

    # A history of 1000 lines is cut to the last 500 when a line is added; the file keeps the
    # mode it was given.
    os.chmod(history, 0o640)
    with open(history, "wb") as f:
        f.write(b"".join(b"PRINT %d\n" % i for i in range(1000)))
    console = Console(docs)
    console.until(b"OK\r\n", "the banner with a full history")
    console.type(b"PRINT 1+2\r\x04")
    console.finish("a session with a full history")
    os.close(console.fd)
    lines = open(history, "rb").read().splitlines()
    check(len(lines) == 501 and lines[0] == b"PRINT 500" and lines[-1] == b"PRINT 1+2",
          "a full history keeps its last 500 lines and the new one", b"%d lines" % len(lines))
    mode = os.stat(history).st_mode & 0o777
    check(mode == 0o640, "a history cut short keeps its mode", oct(mode).encode())

    # `run` edits an INPUT reply the same way: shown once, on the prompt's line.
    with open(program, "w") as f:
        f.write('INPUT "Age"; A\nPRINT A + 1\n')
    run = Console(docs, program, command="run")
    run.until(b"Age? ", "run: INPUT's prompt")
    run.type(b"4" + LEFT + b"1\r")
    reply = run.until(b"OK\r\n", "run: the reply to INPUT")
    check(reply.endswith(b"\r\n15\r\nOK\r\n") and reply.count(b"14") == 1,
          "run: an edited INPUT reply (14) shows once", reply)
    check(run.finish("run: the end") == 0, "run ends with status 0")
    os.close(run.fd)

    # Ended from outside while it holds the terminal (killed, or its terminal window closed), the
    # console gives the echo back and ends by that signal.
    for sig in (signal.SIGTERM, signal.SIGHUP):
        name = signal.Signals(sig).name
        console = Console(docs)
        console.until(b"OK\r\n", "the banner before " + name)
        os.kill(console.pid, sig)
        check(console.finish(name) == -sig, name + " ends the console")
        check(termios.tcgetattr(console.fd)[3] & termios.ECHO, "the terminal echoes after " + name)
        os.close(console.fd)

print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
