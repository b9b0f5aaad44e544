#!/usr/bin/env python3
"""Completes lines as an operator at a terminal does: an interactive bash on a terminal of its own sources
the completion script, then for each line read on standard input types it and presses Tab. Prints, for
each, the line as completion left it and the candidates bash listed (sorted), separated by a tab.

    complete_in_terminal.py SCRIPT <lines

Run in the folder whose files a file name completes to. No startup file of the caller's is read.
"""
import fcntl
import os
import pty
import re
import select
import struct
import sys
import tempfile
import termios
import time

PROMPT = b"READY> "
# Ctrl+T prints the line between markers and empties it: the line as Tab left it, once Tab is done.
SHOW = r"""_show_line() { printf '\n@@%s@@\n' "$READLINE_LINE"; READLINE_LINE=; READLINE_POINT=0; }"""


class Terminal:
    def __init__(self, inputrc):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.path.dirname(inputrc),
            "TERM": "dumb",
            "INPUTRC": inputrc,
            "PS1": PROMPT.decode(),
            "LANG": "C.UTF-8",
        }
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        # Wide enough that no line wraps.
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 250, 0, 0))
        self.shown = b""

    def read_until(self, pattern, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            match = re.search(pattern, self.shown, re.S)
            if match:
                return match
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    data = os.read(self.fd, 4096)
                except OSError:
                    break
                if not data:
                    break
                self.shown += data
        sys.exit("complete_in_terminal.py: no %r after %r" % (pattern, self.shown[-400:]))

    def type(self, keys):
        os.write(self.fd, keys)

    def take(self):
        shown, self.shown = self.shown, b""
        return shown


def plain(shown):
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b[=>]|\x07|\r", b"", shown)
    return text.decode("utf-8", "replace")


def main():
    script = os.path.abspath(sys.argv[1])
    lines = [line for line in sys.stdin.read().split("\n") if line]
    with tempfile.TemporaryDirectory() as home:
        inputrc = os.path.join(home, "inputrc")
        with open(inputrc, "w") as settings:
            # List at the first Tab, one candidate a line, never ask or page.
            settings.write("set show-all-if-ambiguous on\nset completion-display-width 0\n"
                           "set completion-query-items 0\nset page-completions off\nset bell-style none\n")
        terminal = Terminal(inputrc)
        terminal.read_until(re.escape(PROMPT))
        terminal.take()
        terminal.type(("source '%s'; %s; bind -x '\"\\C-t\": _show_line'\n" % (script, SHOW)).encode())
        terminal.read_until(re.escape(PROMPT))
        terminal.take()
        for line in lines:
            terminal.type(line.encode() + b"\t\x14")
            marker = terminal.read_until(rb"\n@@(.*?)@@\r?\n.*?" + re.escape(PROMPT))
            completed = marker.group(1).decode()
            before = plain(terminal.take()[: marker.start()])
            # The typed line, then what bash listed, then the prompt and the line drawn again.
            listed = [shown for shown in before.split("\n")[1:]
                      if shown.strip() and not shown.startswith(PROMPT.decode())]
            print("%s\t%s" % (completed, " ".join(sorted(listed))))
        terminal.type(b"exit\n")
        os.waitpid(terminal.pid, 0)


if __name__ == "__main__":
    main()
