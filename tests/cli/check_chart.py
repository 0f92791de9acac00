#!/usr/bin/env python3
"""Checks a chart of `vexa record` against the CSV of the same recording.

usage: check_chart.py RECORD.csv CHART.svg

The SVG must be well-formed XML, self-contained (no script, no reference to another file or font),
and every trace must take its points back to exactly the CSV's values at their times: lines one
vertex per value, steps a vertex at the first value, two at every change and one at the last
value's time, bit traces the same for each bit of the value; a gap in the CSV ends a trace. Exit 0 when all holds, else 1 with the reasons.
"""
import csv
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
PIXEL = 0.011  # the chart writes pixels with two decimals


def fail(message):
    print("check_chart: " + message)
    sys.exit(1)


def main():
    if len(sys.argv) != 3:
        fail("usage: check_chart.py RECORD.csv CHART.svg")
    with open(sys.argv[1], newline="") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], rows[1:]
    if header[0] != "t_s":
        fail("the CSV does not begin with t_s: %r" % header)
    names = header[1:]

    try:
        root = ET.parse(sys.argv[2]).getroot()
    except ET.ParseError as e:
        fail("not well-formed XML: %s" % e)
    if root.tag != SVG + "svg":
        fail("the root element is %s, not svg" % root.tag)
    for element in root.iter():
        if element.tag in (SVG + "script", SVG + "image", SVG + "foreignObject", SVG + "style"):
            fail("the chart holds a <%s>" % element.tag[len(SVG):])
        for key, value in element.attrib.items():
            if key.endswith("href") or "url(" in value or key.startswith("on"):
                fail("the chart refers to something outside it: %s=%r" % (key, value))

    panels = [g.get("data-parameter") for g in root.iter(SVG + "g") if g.get("class") == "panel"]
    if panels != names:
        fail("panels %r, CSV columns %r" % (panels, names))

    traces = {}
    for p in root.iter(SVG + "polyline"):
        if p.get("class") != "trace":
            continue
        key = (p.get("data-parameter"), p.get("data-bit"))
        traces.setdefault(key, []).append(p)

    def to_pixels(p, t, v):
        t0, t1 = float(p.get("data-t0")), float(p.get("data-t1"))
        v0, v1 = float(p.get("data-v0")), float(p.get("data-v1"))
        x, y, w, h = (float(p.get(k)) for k in ("data-x", "data-y", "data-w", "data-h"))
        return x + (t - t0) / (t1 - t0) * w, y + h - (v - v0) / (v1 - v0) * h

    checked = 0
    for column, name in enumerate(names, start=1):
        keys = sorted(k for k in traces if k[0] == name)
        if not keys:
            if any(r[column] for r in rows):
                fail("%s has values but no trace" % name)
            continue
        for key in keys:
            bit = None if key[1] is None else int(key[1])
            # The runs of values between gaps, as (time, value).
            runs, run = [], []
            for r in rows:
                if r[column] == "":
                    if run:
                        runs.append(run)
                    run = []
                    continue
                value = float(r[column])
                if bit is not None:
                    value = (int(round(value)) >> bit) & 1
                run.append((float(r[0]), value))
            if run:
                runs.append(run)
            polylines = traces[key]
            if len(polylines) != len(runs):
                fail("%s bit %s: %d traces for %d runs of values" % (name, bit, len(polylines), len(runs)))
            for p, run in zip(polylines, runs):
                points = [tuple(map(float, xy.split(","))) for xy in p.get("points").split()]
                step = p.get("data-plot") == "steps" or bit is not None
                want = []
                if not step:
                    want = [to_pixels(p, t, v) for t, v in run]
                else:
                    # The first value, both sides of every change, and the time of the last value.
                    want.append(to_pixels(p, *run[0]))
                    for k in range(1, len(run)):
                        if run[k][1] != run[k - 1][1]:
                            want.append(to_pixels(p, run[k][0], run[k - 1][1]))
                            want.append(to_pixels(p, *run[k]))
                    if len(run) > 1 and want[-1] != to_pixels(p, *run[-1]):
                        want.append(to_pixels(p, *run[-1]))
                if len(points) != len(want):
                    fail("%s bit %s: %d points, %d expected from the CSV" % (name, bit, len(points), len(want)))
                for k, ((x, y), (wx, wy)) in enumerate(zip(points, want)):
                    if abs(x - wx) > PIXEL or abs(y - wy) > PIXEL:
                        fail("%s bit %s point %d: (%.2f, %.2f), the CSV gives (%.2f, %.2f)" % (name, bit, k, x, y, wx, wy))
                checked += len(points)
    print("check_chart: %d points of %d columns match the CSV" % (checked, len(names)))


main()
