#!/usr/bin/env python3
"""The built tool against a network peer that sends without pause, on a pseudo-terminal of
80 x 25: COM1 is tcp: (or rfc2217:) to a server on the loopback that sends "garbage*" as fast as
TCP takes it. Figures: CPU and resident memory at the menu bar (the line is not read there) and
in the terminal screen (which drains the line for about 4 s per pass), and the time from Esc in
the terminal screen to the menu bar drawn again.

usage: bench/flood_figures.py [build/vexa] [tcp|rfc2217] [seconds in the terminal, default 10]
"""
import os
import socket
import sys
import threading
import time

KIND = sys.argv[2] if len(sys.argv) > 2 else "tcp"
FLOOD_S = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
sys.argv[2:] = []  # process_figures reads the tool's path from the command line as well
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import process_figures as pf  # noqa: E402  (the tool on a pty, CPU and memory of a process)


def flood_server():
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)

    def serve():
        while True:
            client, _ = listener.accept()
            try:
                while True:
                    client.sendall(b"garbage*" * 8192)
            except OSError:
                client.close()

    threading.Thread(target=serve, daemon=True).start()
    return listener.getsockname()[1]


def main():
    port = flood_server()
    tool = pf.Tool(["--com1", f"{KIND}:127.0.0.1:{port}"])
    try:
        tool.read_until("BRAXOLT")
        tool.send(" ")
        tool.read_until("(3) oder kein")
        tool.send("3")
        tool.read_until("Parameter", 15)
        rss0 = pf.rss_kib(tool.pid)
        menu_cpu = tool.idle_cpu_percent(3)
        print(f"menu bar, peer flooding: CPU {menu_cpu:.0f} %, RSS {rss0 / 1024:.1f} MB")

        tool.send("T")
        tool.read_until("Beenden mit ESC", 5)
        rss1 = pf.rss_kib(tool.pid)
        cpu = tool.idle_cpu_percent(FLOOD_S)
        rss2 = pf.rss_kib(tool.pid)
        print(f"terminal screen, {FLOOD_S:.0f} s of flood: CPU {cpu:.0f} %, "
              f"RSS {rss1 / 1024:.1f} -> {rss2 / 1024:.1f} MB")

        tool.out = b""
        t0 = time.monotonic()
        tool.send("\x1b")
        try:
            t1 = tool.read_until("Parameter", 120)
            print(f"Esc in the terminal screen: menu bar after {t1 - t0:.1f} s")
        except RuntimeError:
            print("Esc in the terminal screen: no menu bar within 120 s")
        print(f"RSS at the end {pf.rss_kib(tool.pid) / 1024:.1f} MB")
    finally:
        end_tool(tool.pid)


def end_tool(pid):
    """SIGTERM, and SIGKILL after 3 s: a tool stuck in a read that never ends takes no signal."""
    try:
        os.kill(pid, 15)
        end = time.monotonic() + 3
        while time.monotonic() < end:
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                return
            time.sleep(0.05)
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    except OSError:
        pass


if __name__ == "__main__":
    main()
