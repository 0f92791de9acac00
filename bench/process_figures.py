#!/usr/bin/env python3
"""Whole-program figures of the built tool on a pseudo-terminal of 80 x 25:
time from start to the splash drawn, resident memory, and CPU use while idle at the menu, in
terminal mode, in the jog screen and in the program editor without a drive; then, with the
simulated drive on-line, the bytes written to the terminal by the idle jog screen and program
editor (their polls change nothing on screen, so the goal is none).

usage: bench/process_figures.py [build/vexa] [seconds per idle phase, default 10]
"""
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

VEXA = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vexa")
IDLE_S = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


# VEXA.CFG naming drive 1 at 9600 baud: answer 2 puts `--sim` on-line without the search.
CONFIG_DRIVE_1 = (b"[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n"
                  b"$3F8\r\n9600\r\n1\r\n1\r\n")


class Tool:
    def __init__(self, args, files=None):
        self.workdir = tempfile.mkdtemp(prefix="vexa-bench-")
        for name, data in (files or {}).items():
            with open(os.path.join(self.workdir, name), "wb") as f:
                f.write(data)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(self.workdir)
            os.environ["TERM"] = "xterm-256color"
            os.environ["LANG"] = "C.UTF-8"
            os.execv(VEXA, [VEXA] + args)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.out = b""

    def read_until(self, needle, timeout=10.0):
        end = time.monotonic() + timeout
        while needle.encode() not in self.out:
            left = end - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"timed out waiting for {needle!r}")
            r, _, _ = select.select([self.fd], [], [], left)
            if r:
                try:
                    self.out += os.read(self.fd, 65536)
                except OSError:
                    raise RuntimeError("tool ended")
        return time.monotonic()

    def drain(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            r, _, _ = select.select([self.fd], [], [], max(0.0, end - time.monotonic()))
            if r:
                try:
                    self.out += os.read(self.fd, 65536)
                except OSError:
                    return

    def send(self, data):
        os.write(self.fd, data.encode("latin-1") if isinstance(data, str) else data)

    def idle_cpu_percent(self, seconds):
        self.drain(0.5)
        c0, t0 = cpu_seconds(self.pid), time.monotonic()
        self.drain(seconds)
        c1, t1 = cpu_seconds(self.pid), time.monotonic()
        return 100.0 * (c1 - c0) / (t1 - t0)

    def idle_bytes(self, seconds):
        self.drain(2.0)  # the screen's first polls and drawing
        n0 = len(self.out)
        self.drain(seconds)
        return len(self.out) - n0

    def kill(self):
        try:
            os.kill(self.pid, 15)
            os.waitpid(self.pid, 0)
        except OSError:
            pass


def main():
    t0 = time.monotonic()
    tool = Tool(["--sim"])
    t_splash = tool.read_until("BRAXOLT")
    print(f"start to splash drawn: {1000 * (t_splash - t0):.1f} ms")
    print(f"resident memory at the splash: {rss_kib(tool.pid) / 1024:.1f} MB")
    tool.send("x")
    tool.read_until("automatisch")
    tool.send("3")  # no drive: straight to the menu
    tool.read_until("Ende")
    print(f"idle at the menu ({IDLE_S:.0f} s): {tool.idle_cpu_percent(IDLE_S):.2f} % of one core")
    tool.send("T")  # terminal
    tool.read_until("Beenden mit ESC")
    print(f"terminal mode idle ({IDLE_S:.0f} s): {tool.idle_cpu_percent(IDLE_S):.2f} % of one core")
    tool.send("\x1b")
    tool.drain(0.3)
    tool.send("M")  # jog screen without a drive
    tool.drain(1.0)
    print(f"jog screen without a drive ({IDLE_S:.0f} s): {tool.idle_cpu_percent(IDLE_S):.2f} % of one core")
    tool.send("\x1b")
    tool.drain(0.5)
    tool.send("n")
    tool.drain(0.5)
    tool.send("n")
    tool.drain(0.5)
    tool.send("\x1b[D" * 6)  # back to " File  " on the bar
    tool.drain(0.3)
    tool.send("\r")  # File pull-down
    tool.read_until("Neu")
    tool.send("\r")  # "Neu  ": the program editor without a drive
    tool.drain(1.0)
    print(f"program editor without a drive ({IDLE_S:.0f} s): {tool.idle_cpu_percent(IDLE_S):.2f} % of one core")
    tool.send("\x1be")  # Alt+E
    tool.read_until("(J/N)")
    tool.send("n")
    tool.drain(0.5)
    print(f"resident memory after the screens: {rss_kib(tool.pid) / 1024:.1f} MB")
    tool.kill()

    tool = Tool(["--sim"], {"VEXA.CFG": CONFIG_DRIVE_1})
    tool.read_until("BRAXOLT")
    tool.send("x")
    tool.read_until("automatisch")
    tool.send("2")
    tool.read_until("Ende", 30)
    tool.send("M")
    tool.read_until("In Position", 20)
    print(f"jog screen on-line, bytes to the terminal in {IDLE_S:.0f} s: {tool.idle_bytes(IDLE_S)}")
    tool.send("\x1b")
    tool.read_until("(Y/N)")
    tool.send("n")
    tool.read_until("J/N")
    tool.send("n")
    tool.drain(0.5)
    tool.send("\x1b[D" * 6)
    tool.drain(0.3)
    tool.send("\r")
    tool.read_until("Neu")
    tool.send("\r")
    tool.drain(1.0)
    print(f"program editor on-line, bytes to the terminal in {IDLE_S:.0f} s: {tool.idle_bytes(IDLE_S)}")
    tool.kill()


if __name__ == "__main__":
    main()
