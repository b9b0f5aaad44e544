#!/usr/bin/env python3
"""Runs a command on a terminal of its own, as an operator at a terminal runs it: once PROMPT shows, types
what this script reads on its standard input, then prints everything the terminal showed and exits with
the command's exit code. What is typed never goes on a command line.

    terminal_run.py PROMPT COMMAND [ARG...] <typed-line
"""
import os
import pty
import select
import sys
import time


def main():
    prompt = sys.argv[1].encode()
    command = sys.argv[2:]
    typed = sys.stdin.buffer.read()
    pid, terminal = pty.fork()
    if pid == 0:
        os.execv(command[0], command)
    shown = b""
    sent = False
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        ready, _, _ = select.select([terminal], [], [], 0.1)
        if ready:
            try:
                data = os.read(terminal, 4096)
            except OSError:  # the command ended and closed its side
                break
            if not data:
                break
            shown += data
        if not sent and prompt in shown:
            os.write(terminal, typed)
            sent = True
    else:
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    sys.stdout.buffer.write(shown)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
