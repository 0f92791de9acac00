#!/usr/bin/env python3
"""The batch command against simulated drives, each vexa-sim on a pseudo-terminal of its own:
the time of one station beside the time of ten, every station given the 64 parameters (with
the EEPROM save) and a 20-line program, both verified. Also ten stations on one bus (one
vexa-sim holding ten addresses), which must take about ten times one.

usage: bench/batch_figures.py [build/vexa] [build/vexa-sim] [baud, default 9600]
"""
import os
import subprocess
import sys
import tempfile
import time

VEXA = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vexa")
SIM = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build/vexa-sim")
BAUD = int(sys.argv[3]) if len(sys.argv) > 3 else 9600


def start_sim(work, name, addresses):
    link = os.path.join(work, name)
    args = [SIM, "--baud", str(BAUD), "--link", link]
    for a in addresses:
        args += ["--address", str(a)]
    proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    proc.stdout.readline()  # the device path: serving
    return proc, link


def run_batch(work, stations):
    with open(os.path.join(work, "stations.txt"), "w") as f:
        for name, link, address in stations:
            f.write(f"{name} {link} {BAUD} {address}\n")
    start = time.monotonic()
    r = subprocess.run([VEXA, "batch", "stations.txt", "--params", "axis.par", "--eeprom", "--program", "axis.prg",
                        "--report", "report.jsonl"], cwd=work, capture_output=True, text=True)
    seconds = time.monotonic() - start
    if r.returncode != 0:
        sys.exit(f"batch failed ({r.returncode}): {r.stderr}")
    return seconds


def main():
    with tempfile.TemporaryDirectory() as work:
        sims = []
        try:
            links = []
            for k in range(10):
                proc, link = start_sim(work, f"line{k}", [1])
                sims.append(proc)
                links.append(link)
            bus_proc, bus = start_sim(work, "bus", range(1, 11))
            sims.append(bus_proc)
            # The drive's own parameters as the file, and a program of 20 lines.
            subprocess.run([VEXA, "--com1", links[0], "--baud", str(BAUD), "--address", "1", "params", "read",
                            "axis.par"], cwd=work, check=True)
            with open(os.path.join(work, "axis.prg"), "wb") as f:
                for k in range(10):
                    f.write(b"#p1031=1\r\n#d=%d\r\n" % (k + 1))
            one = run_batch(work, [("S0", links[0], 1)])
            ten = run_batch(work, [(f"S{k}", links[k], 1) for k in range(10)])
            ten_bus = run_batch(work, [(f"B{k}", bus, k + 1) for k in range(10)])
            print(f"batch at {BAUD} baud, 64 parameters + EEPROM + 20 program lines, all verified:")
            print(f"  one station:                     {one:6.2f} s")
            print(f"  ten stations on ten lines:       {ten:6.2f} s  ({ten / one:.2f} x one)")
            print(f"  ten stations on one bus, in turn:{ten_bus:6.2f} s  ({ten_bus / one:.2f} x one)")
        finally:
            for p in sims:
                p.terminate()
                p.wait()


if __name__ == "__main__":
    main()
