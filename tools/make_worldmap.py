#!/usr/bin/env python3
"""Builds data/WorldMap.lst, the coastline outlines of the world map, from Natural Earth land polygons.

Input: land-50m.json of the npm package world-atlas (Natural Earth 1:50m land, public domain, as
TopoJSON). Without --topojson the script fetches the package with `npm pack world-atlas@2.0.2` into a
temporary folder.

Output (CR LF line ends, plain ASCII):
  data/WorldMap.lst        one entry per line: a line starting with "#" lifts the pen (ends the outline
                           drawn so far); any other line is "longitude<TAB>latitude", degrees, longitude
                           east positive. The first line is a "#" line naming the source.
  data/LICENSE-naturalearth.txt   the source's terms of use and the packaging's notice

Rules:
  - every ring of the land multipolygon (coasts and the shores of the large inland waters) becomes one
    outline; rings of fewer than MIN_RING_POINTS points (tiny islets) are left out, so the file stays
    within the program's 62000 entries;
  - the polygons of Natural Earth are cut along the 180 degree meridian and run along the South Pole's
    edge of the map; a step that runs along such a cut edge is not coastline, so the pen is lifted
    there instead of drawing it.

Usage: tools/make_worldmap.py [--out DIR] [--topojson FILE]
"""

import argparse
import json
import os
import subprocess
import sys
import tarfile
import tempfile

PACKAGE = "world-atlas@2.0.2"
MAX_ENTRIES = 62000
MIN_RING_POINTS = 8
EDGE = 179.999      # a longitude at or beyond this lies on the date-line cut
POLE_EDGE = -89.99  # a latitude at or below this lies on the South Pole's cut

LICENSE = """\
WorldMap.lst is made by tools/make_worldmap.py from Natural Earth's 1:50m land polygons
(https://www.naturalearthdata.com), version 4.1.0, as redistributed in TopoJSON form by the npm
package world-atlas 2.0.2.

===== Natural Earth: terms of use =====

All versions of Natural Earth raster + vector map data found on this website are in the public
domain. You may use the maps in any manner, including modifying the content and design, electronic
dissemination, and offset printing. The primary authors, Tom Patterson and Nathaniel Vaughn Kelso,
and all other contributors renounce all financial claim to the maps and invites you to use them for
personal, educational, and commercial purposes.

No permission is needed to use Natural Earth. Crediting the authors is unnecessary.

Made with Natural Earth. Free vector and raster map data @ naturalearthdata.com.

===== world-atlas (the TopoJSON packaging, ISC licence) =====

"""


def fetch_package(folder):
    """Unpacks the npm package into folder and returns the package folder."""
    subprocess.run(["npm", "pack", PACKAGE, "--silent"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    tgz = [n for n in os.listdir(folder) if n.endswith(".tgz")][0]
    with tarfile.open(os.path.join(folder, tgz)) as tar:
        try:
            tar.extractall(folder, filter="data")
        except TypeError:  # Python before 3.11.4: no extraction filters; the names are checked here
            members = [m for m in tar.getmembers()
                       if m.isfile() and not os.path.isabs(m.name) and ".." not in m.name.split("/")]
            tar.extractall(folder, members=members)
    return os.path.join(folder, "package")


def decode_arcs(topology):
    """The arcs as lists of (longitude, latitude), undoing the delta coding and the quantisation."""
    sx, sy = topology["transform"]["scale"]
    tx, ty = topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)
    return arcs


def ring_points(arcs, ring):
    """The points of one ring: its arcs joined, a negative index meaning the reversed arc ~i."""
    points = []
    for index in ring:
        arc = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
        points.extend(arc if not points else arc[1:])
    return points


def on_cut(a, b):
    """True when the step a -> b runs along the date-line or the South Pole's cut edge."""
    if abs(a[0]) >= EDGE and abs(b[0]) >= EDGE and (a[0] > 0) == (b[0] > 0):
        return True
    return a[1] <= POLE_EDGE and b[1] <= POLE_EDGE


def outline_pieces(points):
    """A ring split into the pieces that are drawn, at every step along a cut edge."""
    pieces = [[points[0]]]
    for a, b in zip(points, points[1:]):
        if on_cut(a, b):
            pieces.append([b])
        else:
            pieces[-1].append(b)
    return [p for p in pieces if len(p) >= 2]


def rings_of(topology):
    land = topology["objects"]["land"]
    for geometry in land["geometries"]:
        polygons = geometry["arcs"] if geometry["type"] == "MultiPolygon" else [geometry["arcs"]]
        for polygon in polygons:
            yield from polygon


def build_lines(topology):
    arcs = decode_arcs(topology)
    lines = ["# WorldMap.lst: Natural Earth 1:50m land outlines (public domain), longitude<TAB>latitude"]
    first = True
    for ring in rings_of(topology):
        points = ring_points(arcs, ring)
        if len(points) < MIN_RING_POINTS:
            continue
        for piece in outline_pieces(points):
            if not first:
                lines.append("#")
            first = False
            lines.extend(f"{lon:.3f}\t{lat:.3f}" for lon, lat in piece)
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data"))
    parser.add_argument("--topojson", help="land-50m.json of world-atlas (fetched with npm when missing)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as temp:
        if args.topojson:
            source = args.topojson
            notice_path = os.path.join(os.path.dirname(source), "LICENSE")
        else:
            package = fetch_package(temp)
            source = os.path.join(package, "land-50m.json")
            notice_path = os.path.join(package, "LICENSE")
        with open(source, encoding="utf-8") as f:
            topology = json.load(f)
        notice = open(notice_path, encoding="utf-8").read() if os.path.exists(notice_path) else ""

    lines = build_lines(topology)
    if len(lines) > MAX_ENTRIES:
        sys.exit(f"{len(lines)} entries: more than the program reads ({MAX_ENTRIES}); raise MIN_RING_POINTS")
    with open(os.path.join(args.out, "WorldMap.lst"), "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(args.out, "LICENSE-naturalearth.txt"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write(LICENSE + notice)
    print(f"WorldMap.lst: {len(lines)} entries, {sum(1 for l in lines if l.startswith('#'))} outlines")


if __name__ == "__main__":
    main()
