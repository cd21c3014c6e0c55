#!/usr/bin/env python3
"""Builds the country reference files of data/ from public sources.

Inputs (Debian packages and the shared ADIF export; nothing is downloaded):
  /usr/share/hamradio-files/cty.dat, cty.csv   the country file: entities, prefixes, exact calls, zones,
                                               positions (longitude west positive), ADIF numbers (MIT)
  /usr/share/TrustedQSL/config.xml             entity validity dates and CQ/ITU zone lists
  the ADIF tables export (adif-*.json)         DXCC entity numbers, names and deleted flags (BSD 3-Clause)

Outputs (all with CR LF line ends, plain ASCII):
  data/Prefixes            countries, zones, positions, ADIF numbers, dates, old-prefix aliases, prefixes
  data/DXCalls.new         exact calls that the prefixes alone place in the wrong country
  data/Prefixes-ARRL.TXT   ARRL prefix and entity name of every country
  data/LICENSE-cty.txt     the notices of the three sources (the country file's MIT licence first)

The prefix lists are compressed: a prefix whose nearest shorter listed prefix already gives the same
country is left out, and runs of prefixes that differ only in their last digit or letter become ranges.
The script then replays the program's resolution rules over the generated tables and keeps, as
exceptions, only the exact calls of the country file that those rules would place elsewhere.

Usage: tools/make_refdata.py [--out DIR] [--version N.NN] [--check-calls FILE]
"""

import argparse
import datetime
import json
import glob
import os
import re
import sys
from collections import Counter, defaultdict

CTY_DIR = "/usr/share/hamradio-files"
TQSL_CONFIG = "/usr/share/TrustedQSL/config.xml"
ADIF_FOLDER = "/work/shared/data/adif"


def adif_file(folder, pattern):
    """The one file of the ADIF export folder that matches the pattern."""
    found = sorted(glob.glob(os.path.join(folder, pattern)))
    if not found:
        sys.exit("no %s in %s" % (pattern, folder))
    return found[-1]

# The version of the last change to the script's own tables below (deleted entities, names, old
# prefixes). Logs take the corrections of a prefix file only when its version rises, so a change to
# these tables must raise this number above the version of the files written before it.
OWN_TABLES_VERSION = "23.07"

# Capacities of the loader (keep in step with refdata/MPrefixes.cpp and refdata/DXCallsigns.h).
MAX_COUNTRIES = 750
MAX_ALIASES = 50
LIST_CAPACITY = {1: 250, 2: 1500, 3: 750, 4: 750}
MAX_EXCEPTIONS = 30000
DXCC_START = "1945-11-15"

# Main prefixes the program's own rules name, where the country file writes another one.
MAIN_PREFIX_RENAMES = {
    "K": "W",          # United States
    "KL": "KL7",       # Alaska
    "E5/s": "E5",      # South Cook Islands: the plain E5
}

# Call-sign blocks the ITU gives to one country where the country file lists only part of the block:
# China's "B" is listed as B0-B9, BA, BD, BG-BJ, BL, BT, BY and BZ, so calls such as BS7ABC, BE4XY or
# BR1AA would have no country at all. The block's own prefix joins the country's list; the longer
# prefixes of the other entities inside it (Taiwan's BM-BQ and BU-BX, Pratas BV9P, Spratly BM9S ...)
# and the exact calls (Scarborough Reef's BS7H) still win over it.
BLOCK_PREFIXES = {
    "B": "BY",         # China
}

# Country names the program's own rules write into QSOs next to these main prefixes.
NAME_OVERRIDES = {
    "W": "USA",
    "KL7": "Alaska",
    "KP2": "Virgin Is.",
    "KP4": "Puerto Rico",
    "VE": "Canada",
    "YU": "Serbia",
    "4O": "Montenegro",
    "Z8": "South Sudan",
    "ZD9": "Tristan da Cunha & Gough Is.",
}

# ARRL's own prefix where it differs from the main prefix without its "/" part.
ARRL_PREFIXES = {"W": "K", "KL7": "KL"}

# Older prefixes and older "/" forms that still name a current country (OLDPREFIX aliases).
OLD_PREFIXES = [
    ("ZK1/N", "E5/N"), ("ZK1/S", "E5"), ("ZK2", "E6"),
    ("3D2/F", "3D2"), ("KC4", "CE9"), ("FO/P", "FO"),
    ("FR/G", "FT/G"), ("FR/J", "FT/J"), ("FR/T", "FT/T"), ("FR/R", "FR"),
    ("JD1/M", "JD/M"), ("JD1/O", "JD/O"),
    ("PY0/F", "PY0F"), ("PY0/S", "PY0S"), ("PY0/T", "PY0T"),
    ("VP8/F", "VP8"), ("VP8/SA", "VP8/S"), ("VP8/SH", "VP8/H"),
    ("VU/L", "VU7"), ("VS6", "VR"), ("VR6", "VP6"), ("9M8", "9M6"), ("T9", "E7"),
]

# Deleted DXCC entities: ADIF number -> (main prefix, listed prefixes, name, latitude, longitude west
# positive). Names, numbers and the deleted flag come from the ADIF export, dates and zones from the
# TrustedQSL entity list. The listed prefixes are the ones the entity's stations used in its years
# (they count only for QSOs dated inside those years): the main prefix wherever it is a call prefix,
# and the older or other prefixes of the entity (DA-DR for Germany before 1973, 9M2 for Malaya after
# 1957, VS9A for Aden before it became South Yemen). A prefix that two deleted entities used one after
# the other is listed for both, and the QSO date chooses (DM: Germany until 1973-09-16, the German
# Democratic Republic from 1973-09-17). A prefix that several entities shared in the same years (VQ9
# for Seychelles, Chagos, Aldabra, Desroches and Farquhar; CR8 for Goa, Damao & Diu and Timor; HK0,
# EA9, FR7, VK9, VS9O, 4W with Abu Ail) names no one of them alone; those entities keep a main prefix
# with a "/" designator, which a dated call such as VQ9AB/F reaches, and are left out of the prefix
# lists (CR8 stays with Timor, the entity that used it longest).
DELETED = {
    2: ("*4W/A", [], "Abu Ail Is.", 14.1, -42.8),
    8: ("*VQ9/A", [], "Aldabra", -9.4, -46.4),
    19: ("*HK0/B", [], "Bajo Nuevo", 15.9, 78.6),
    23: ("*VQ9/B", [], "Blenheim Reef", -5.2, -72.5),
    25: ("*ZC5", ["ZC5"], "British North Borneo", 5.5, -117.0),
    26: ("*VQ6", ["VQ6"], "British Somaliland", 9.5, -45.0),
    28: ("*KZ5", ["KZ5"], "Canal Zone", 9.0, 79.6),
    30: ("*PK6", ["PK6"], "Celebe & Molucca Is.", -2.0, -122.0),
    39: ("*FH8", ["FH8"], "Comoro Is.", -11.7, -43.3),
    42: ("*CR8/D", [], "Damao & Diu", 20.5, -72.8),
    44: ("*VQ9/D", [], "Desroches", -5.7, -53.7),
    55: ("*VQ9/F", [], "Farquhar", -10.2, -51.1),
    57: ("*FQ8", ["FQ8"], "French Equatorial Africa", 4.0, -18.0),
    58: ("*FI8", ["FI8"], "French Indo-China", 16.0, -106.0),
    59: ("*FF8", ["FF8"], "French West Africa", 14.7, 17.4),
    67: ("*FN8", ["FN8"], "French India", 11.9, -79.8),
    68: ("*8Z5", ["8Z5", "9K3"], "Kuwait/Saudi Arabia N. Zone", 28.6, -48.0),
    81: ("*DL", ["D" + chr(c) for c in range(ord("A"), ord("R") + 1)], "Germany", 51.0, -10.0),
    85: ("*PJ2", ["PJ2", "PJ3", "PJ4", "PJ9"], "Bonaire & Curacao", 12.2, 69.0),
    93: ("*FR7/G", [], "Geyser Reef", -12.4, -46.4),
    101: ("*CR8/G", [], "Goa", 15.5, -73.8),
    102: ("*ZD4", ["ZD4"], "Gold Coast & Togoland", 7.0, 1.0),
    113: ("*EA9/I", [], "Ifni", 29.4, 10.2),
    115: ("*I5", ["I5"], "Italian Somaliland", 5.0, -46.0),
    119: ("*PK1", ["PK1", "PK2", "PK3"], "Java", -7.5, -110.0),
    127: ("*VS9K", ["VS9K"], "Kamaran Is.", 15.3, -42.6),
    128: ("*UN1", ["UN1"], "Karelo-Finnish Republic", 63.0, -33.0),
    134: ("*KH5K", ["KH5K"], "Kingman Reef", 6.4, 162.4),
    139: ("*VS9O", [], "Kuria Muria I.", 17.5, -56.0),
    151: ("*R1MV", ["R1MV"], "Malyj Vysotskij I.", 60.6, -28.6),
    154: ("*4W", ["4W"], "Yemen Arab Republic", 15.4, -44.2),
    155: ("*VS2", ["VS2", "9M2"], "Malaya", 3.0, -102.0),
    164: ("*C9", ["C9"], "Manchuria", 45.0, -126.0),
    178: ("*1M", ["1M"], "Minerva Reef", -23.6, 178.9),
    183: ("*PK5", ["PK5"], "Netherlands Borneo", 0.0, -114.0),
    184: ("*JZ0", ["JZ0"], "Netherlands New Guinea", -4.0, -138.0),
    186: ("*VO", ["VO"], "Newfoundland & Labrador", 49.0, 57.0),
    193: ("*KR6", ["KR6", "KR8"], "Okinawa", 26.5, -127.9),
    194: ("*7J1", ["7J1"], "Okino Tori-shima", 20.4, -136.1),
    196: ("*ZC6", ["ZC6"], "Palestine", 31.8, -35.2),
    198: ("*VK9/P", [], "Papua Territory", -9.4, -147.2),
    200: ("*CR8", ["CR8"], "Portuguese Timor", -8.8, -125.6),
    208: ("*9U5", ["9U5"], "Ruanda-Urundi", -2.5, -29.9),
    210: ("*9S4", ["9S4"], "Saar", 49.3, -7.0),
    218: ("*OK", ["OK", "OL"], "Czechoslovakia", 49.8, -15.5),
    220: ("*VS4", ["VS4"], "Sarawak", 2.5, -113.0),
    226: ("*8Z4", ["8Z4"], "Saudi Arabia/Iraq N. Zone", 29.1, -45.6),
    228: ("*HK0/S", [], "Serrana Bank & Roncador Cay", 14.3, 80.3),
    229: ("*Y2", ["DM", "DT", "Y2", "Y3", "Y4", "Y5", "Y6", "Y7", "Y8", "Y9"],
          "German Democratic Republic", 52.5, -13.4),
    231: ("*AC3", ["AC3"], "Sikkim", 27.5, -88.5),
    243: ("*7O", ["7O", "VS9A"], "People's Dem. Rep. of Yemen", 12.8, -45.0),
    244: ("*ST0", ["ST0"], "Southern Sudan", 4.9, -31.6),
    255: ("*PJ5", ["PJ5", "PJ6", "PJ7", "PJ8"], "St. Maarten/Saba/St. Eustatius", 18.0, 63.1),
    258: ("*PK4", ["PK4"], "Sumatra", 0.0, -102.0),
    261: ("*KS4", ["KS4"], "Swan Is.", 17.4, 83.9),
    264: ("*CN2", ["CN2"], "Tangier", 35.8, 5.8),
    267: ("*VK9/N", [], "Territory of New Guinea", -6.0, -145.0),
    268: ("*AC4", ["AC4"], "Tibet", 29.6, -91.1),
    271: ("*MF2", ["MF2"], "Trieste", 45.6, -13.8),
    307: ("*VQ1", ["VQ1"], "Zanzibar", -6.2, -39.2),
    488: ("*ZS9", ["ZS9"], "Walvis Bay", -22.9, -14.5),
    493: ("*ZS0", ["ZS0"], "Penguin Is.", -26.6, -15.2),
}

PORTABLE_HOME = ("QRP", "QRPP", "BCN", "SIX", "EME")


# --- reading the sources ---------------------------------------------------------------------------

def read_cty(cty_dir):
    """Entities of cty.dat in file order, each with its prefixes and exact calls."""
    text = open(os.path.join(cty_dir, "cty.dat"), encoding="latin-1").read()
    entities = []
    for record in text.split(";"):
        record = record.strip()
        if not record:
            continue
        head, _, body = record.partition("\n")
        f = [x.strip() for x in head.split(":")]
        items = [x.strip() for x in body.replace("\r", "").replace("\n", "").split(",") if x.strip()]
        prefixes, calls = [], []
        for item in items:
            exact = item.startswith("=")
            m = re.match(r"^=?([^(\[<{~]+)", item)
            (calls if exact else prefixes).append(m.group(1))
        entities.append({"name": f[0], "cq": int(f[1]), "itu": int(f[2]), "lat": f[4], "lon": f[5],
                         "prefix": f[7], "prefixes": prefixes, "calls": calls})
    adif = {}
    for line in open(os.path.join(cty_dir, "cty.csv"), encoding="latin-1"):
        fields = line.split(",")
        if len(fields) > 2:
            adif[fields[0]] = int(fields[2])
    for e in entities:
        e["adif"] = adif[e["prefix"]]
    m = re.search(r"=VER(\d{8})", text)
    version_date = m.group(1) if m else None
    return entities, version_date


def read_adif(path):
    records = json.load(open(path, encoding="utf-8"))["Adif"]["Enumerations"]["DXCC_Entity_Code"]["Records"]
    out = {}
    for r in records.values():
        code = int(r["Entity Code"])
        if code > 0:
            out[code] = {"name": r["Entity Name"], "deleted": r.get("Deleted") == "true"}
    return out


def read_tqsl(path):
    out = {}
    text = open(path, encoding="utf-8").read()
    for m in re.finditer(r'<entity arrlId="(\d+)"([^>]*)>', text):
        attrs = dict(re.findall(r'(\w+)="([^"]*)"', m.group(2)))
        zones = [p.split(":") for p in attrs.get("zonemap", "").split(",") if ":" in p]
        out[int(m.group(1))] = {
            "valid": attrs.get("valid", "")[:10],
            "invalid": attrs.get("invalid", "")[:10],
            "itu": sorted({int(z[0]) for z in zones}),
            "cq": sorted({int(z[1]) for z in zones}),
        }
    return out


# --- building the countries --------------------------------------------------------------------------

def zone_text(zones):
    zones = sorted(set(zones))
    if len(zones) == 1:
        return str(zones[0])
    return "".join("%02d" % z for z in zones)


def day_before(iso):
    return (datetime.date.fromisoformat(iso) - datetime.timedelta(days=1)).isoformat()


def clean_name(name):
    name = name.replace(",", " &").replace("  ", " ")
    if len(name) > 30:
        name = name.replace("Islands", "Is.").replace("Island", "I.")
    return name[:30].rstrip()


def build_countries(entities, adif, tqsl):
    by_adif = {}
    for e in entities:
        if not e["prefix"].startswith("*"):
            by_adif[e["adif"]] = e
    current = []
    for e in entities:
        if e["prefix"].startswith("*"):
            continue  # a part of another entity in one contest's list only; merged below
        main = MAIN_PREFIX_RENAMES.get(e["prefix"], e["prefix"].upper())
        t = tqsl.get(e["adif"], {})
        created = t.get("valid", "")
        current.append({
            "main": main,
            "name": clean_name(NAME_OVERRIDES.get(main, e["name"])),
            "itu": zone_text(t.get("itu") or [e["itu"]]),
            "cq": zone_text(t.get("cq") or [e["cq"]]),
            "lat": e["lat"], "lon": e["lon"], "adif": e["adif"],
            "created": created if created > DXCC_START else "", "deleted": "",
            "aliases": [], "cty": e,
        })
    by_main = {c["main"]: c for c in current}
    for old, main in OLD_PREFIXES:
        by_main[main]["aliases"].append(old)
    current.sort(key=lambda c: c["main"])

    deleted = []
    for code, (main, listed, name, lat, lon) in sorted(DELETED.items(), key=lambda kv: kv[1][0]):
        if not adif.get(code, {}).get("deleted"):
            sys.exit("ADIF %d is not a deleted entity" % code)
        t = tqsl[code]
        created = t["valid"] if t["valid"] > DXCC_START else ""
        deleted.append({
            "main": main, "name": clean_name(name), "itu": zone_text(t["itu"]), "cq": zone_text(t["cq"]),
            "lat": "%.2f" % lat, "lon": "%.2f" % lon, "adif": code,
            "created": created, "deleted": day_before(t["invalid"]), "aliases": [], "listed": listed,
        })
    missing = [c for c, a in adif.items() if a["deleted"] and c not in DELETED]
    if missing:
        sys.exit("deleted entities without a row: %s" % missing)
    current_codes = {c["adif"] for c in current}
    expected = {c for c, a in adif.items() if not a["deleted"]}
    if current_codes != expected:
        sys.exit("country file and ADIF differ: %s" % sorted(current_codes ^ expected))
    return current, deleted, by_adif


def prefix_map(entities, by_adif, main_of_adif):
    """Every listed prefix of the country file with the main prefix of its (merged) country, and the
    block prefixes that fill the country file's gaps."""
    m = {}
    for e in entities:
        main = main_of_adif[by_adif[e["adif"]]["adif"]]
        for p in e["prefixes"]:
            if m.get(p, main) != main:
                sys.exit("prefix %s in two countries" % p)
            m[p] = main
    for p, main in BLOCK_PREFIXES.items():
        if m.get(p, main) != main:
            sys.exit("block prefix %s already in another country" % p)
        m[p] = main
    return m


def compress(m):
    """Leaves out each prefix whose nearest shorter listed prefix gives the same country."""
    def nearest(p):
        for k in range(len(p) - 1, 0, -1):
            if p[:k] in m:
                return p[:k]
        return None
    return {p: c for p, c in m.items() if not (nearest(p) and m[nearest(p)] == c)}


def ranges(prefixes):
    """Runs of prefixes with one stem and consecutive digits or letters as last character."""
    items = []
    groups = defaultdict(list)
    for p in sorted(prefixes):
        groups[p[:-1]].append(p[-1])
    for stem in sorted(groups):
        chars = sorted(groups[stem])
        run = [chars[0]]
        def flush():
            if len(run) >= 3:
                items.append(stem + run[0] + "-" + stem + run[-1])
            else:
                items.extend(stem + c for c in run)
        for c in chars[1:]:
            same_class = c.isdigit() == run[-1].isdigit()
            if ord(c) == ord(run[-1]) + 1 and same_class:
                run.append(c)
            else:
                flush()
                run = [c]
        flush()
    return items


# --- the program's resolution rules, for choosing the exceptions -------------------------------------

class Resolver:
    def __init__(self, rows, first_deleted, aliases, lists):
        self.rows = rows                  # main prefixes, row 1 at index 1
        self.first_deleted = first_deleted
        self.aliases = aliases            # alias -> row
        self.lists = lists                # prefix (with "*" for deleted) -> row
        self.main_rows = {}
        for i in range(len(rows) - 1, 0, -1):
            self.main_rows[rows[i]] = i
        self.exceptions = {}

    def prefix_to_index(self, text):
        text = text.upper()
        return self.main_rows.get(text, 0) or self.aliases.get(text, 0)

    def longest(self, text):
        r, last = 0, ""
        for k in (6, 5, 4, 3, 2, 1):
            if len(text) >= k and text[:k] in self.lists:
                r, last = self.lists[text[:k]], text[:k]
                break
        if r and last == "KG4" and (len(text) == 4 or len(text) >= 6):
            r = self.prefix_to_index("W")
        return r

    @staticmethod
    def split(call):
        if "/" not in call:
            return call, ""
        home, d = call.split("/", 1)
        k = d.find("/")
        if k == 0:
            d = d[1:]
        elif k == len(d) - 1:
            d = d[:-1]
        elif k > 0:
            d = d[:k]
        return home, d

    @staticmethod
    def is_us(call):
        c = call[:1].upper()
        return c in ("N", "W", "K") or (c == "A" and len(call) > 1 and "A" <= call[1] <= "K")

    def list_to_index(self, call):
        p, q = call.strip().upper(), ""
        if "/" in p:
            k = p.index("/")
            if k == 0:
                p = p[1:].strip()
            elif k == len(p) - 1:
                p = p[:-1].strip()
            else:
                a, b = p[:k].strip(), p[k + 1:].strip()
                if b in ("MM", "AM", "P"):
                    return 0
                if b in ("QRP", "QRPP", "BCN", "B", "SIX", "EME"):
                    p = a
                else:
                    p, q = a + "/" + b, b + "/" + a
        return self.exceptions.get(p, 0) or (self.exceptions.get(q, 0) if q else 0)

    def resolve(self, call):
        work = call.strip().upper()
        r = self.prefix_to_index(work)
        if r:
            return r
        r = self.list_to_index(work)
        if r:
            return r
        home, d = self.split(work)
        longest_ok = True
        if d == "":
            work = home
        elif len(d) == 1 and d.isdigit():
            work = home
            if not self.is_us(home):
                for i in range(1, len(home)):
                    if home[i].isdigit():
                        if i == len(home) - 1 or not home[i + 1].isdigit():
                            work = home[:i] + d + home[i + 1:]
                        break
        elif len(d) == 1:
            if d in ("N", "G") and self.is_us(home):
                work = home
            else:
                if len(home) > 2:
                    r = self.prefix_to_index(home[:3] + "/" + d)
                if not r and len(home) > 1:
                    r = self.prefix_to_index(home[:2] + "/" + d)
                if not r:
                    r = self.prefix_to_index(d)
                if not r:
                    work = home
        elif d.isdigit():
            work = home
        elif d in ("AM", "MM"):
            work = home
            longest_ok = False
        elif d in PORTABLE_HOME:
            work = home
        else:
            r = self.prefix_to_index(d)
            if not r:
                work = d if len(d) < len(home) else home
        if not r:
            r = self.prefix_to_index(home)
        if not r and longest_ok:
            r = self.longest(work)
        if r and longest_ok and len(d) == 1 and d.isdigit() and self.is_us(work) and self.rows[r] != "W":
            r = self.longest("W")
        return r


# --- writing ------------------------------------------------------------------------------------------

def wrap_items(items, width=100):
    lines, line = [], ""
    for item in items:
        piece = item + ","
        if line and len(line) + len(piece) > width:
            lines.append(line)
            line = ""
        line += piece
    lines.append(line + "!")
    return lines


def entity_line(c):
    attrs = ["[%s/%s]" % (c["lat"], c["lon"]), "ADIF=%d" % c["adif"]]
    if c["created"]:
        attrs.append("CREATED=" + c["created"])
    if c["deleted"]:
        attrs.append("DELETED=" + c["deleted"])
    attrs += ["OLDPREFIX=" + a for a in c["aliases"]]
    return ",".join([c["main"], c["name"], c["itu"], c["cq"]] + attrs) + ","


def write_lines(path, lines):
    with open(path, "w", encoding="ascii", newline="") as f:
        for line in lines:
            f.write(line + "\r\n")


def arrl_rows(countries, adif):
    """ARRL prefix and, where that prefix is shared, the shortest start of the ARRL name that no other
    entity's name begins with (the lookup by name looks at every row, whatever its prefix)."""
    rows = []
    for c in countries:
        arrl = ARRL_PREFIXES.get(c["main"], c["main"].lstrip("*").split("/")[0])
        rows.append([c["main"], arrl, adif[c["adif"]]["name"].upper(), c["adif"]])
    names = [r[2] for r in rows]
    shared = Counter(r[1] for r in rows)
    starts = []
    for r in rows:
        start = ""
        if shared[r[1]] > 1:
            words = r[2].split()
            for n in range(1, len(words) + 1):
                start = " ".join(words[:n])
                if sum(1 for other in names if other.startswith(start)) == 1:
                    break
        starts.append(start)
    # A start that begins another row's longer start ("YEMEN", "YEMEN ARAB") must come after it, as
    # the first matching row wins; otherwise the rows keep the order of the countries.
    def depth(start):
        return sum(1 for other in starts if start and other != start and other.startswith(start))
    out = [[r[0], r[1], start, r[3]] for r, start in zip(rows, starts)]
    return sorted(out, key=lambda row: depth(row[2]))


def licence_lines(args):
    """The notices of the three sources, in one file beside the data."""
    cty = open("/usr/share/doc/hamradio-files/copyright", encoding="utf-8").read()
    cty = cty.replace("\u201c", '"').replace("\u201d", '"').replace("\u00a9", "(c)")
    mit = re.search(r"^License: MIT\n( Permission.*?)(?:\n\S|\Z)", cty, re.S | re.M).group(1)
    adif = open(adif_file(os.path.dirname(args.adif), "LICENSE-*export*.txt"), encoding="utf-8").read()
    tqsl = open("/usr/share/doc/trustedqsl/copyright", encoding="utf-8").read()
    tqsl = tqsl.split("\nFiles: debian/*")[0]
    lines = [
        "Prefixes, DXCalls.new and Prefixes-ARRL.TXT are made by tools/make_refdata.py from:",
        "",
        "- the country file cty.dat / cty.csv by Jim Reisert AD1C (https://www.country-files.com), as",
        "  packaged by Debian (hamradio-files): countries, prefixes, exact calls, positions, ADIF numbers;",
        "- the DXCC entity list of the ADIF 3.1.6 tables export: entity numbers, names, deleted flags;",
        "- config.xml of TrustedQSL (Debian package trustedqsl): entity validity dates and zone lists.",
        "",
        "Their notices follow.",
        "",
        "===== The country file (MIT licence) =====",
        "",
        "Copyright (c) 1994- Jim Reisert AD1C",
        "",
    ]
    lines += ["" if l.strip() == "." else l[1:] for l in mit.splitlines()]
    lines += ["", "===== The ADIF 3.1.6 tables export (BSD 3-Clause) =====", ""]
    lines += adif.rstrip().splitlines()
    lines += ["", "===== TrustedQSL (/usr/share/doc/trustedqsl/copyright) =====", ""]
    lines += tqsl.rstrip().splitlines()
    return [l.rstrip() for l in lines]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
    ap.add_argument("--cty", default=CTY_DIR)
    ap.add_argument("--tqsl", default=TQSL_CONFIG)
    ap.add_argument("--adif", default=None, help="the ADIF tables export (JSON); default: the newest in " + ADIF_FOLDER)
    ap.add_argument("--version", help="version number written into the files (default: from the "
                                       "country file's date, two-digit year and month, e.g. 23.05, or "
                                       "OWN_TABLES_VERSION when that is higher)")
    ap.add_argument("--check-calls", help="a call list (one per line) to compare with the country file")
    args = ap.parse_args()

    entities, version_date = read_cty(args.cty)
    if args.adif is None:
        args.adif = adif_file(ADIF_FOLDER, "adif-*.json")
    adif = read_adif(args.adif)
    tqsl = read_tqsl(args.tqsl)
    version = args.version
    if not version:
        # The country file's year and month, unless the script's own tables changed after it.
        version = "%d.%s" % (int(version_date[2:4]), version_date[4:6]) if version_date else "7.00"
        if float(OWN_TABLES_VERSION) > float(version):
            version = OWN_TABLES_VERSION

    current, deleted, by_adif = build_countries(entities, adif, tqsl)
    countries = current + deleted
    if len(countries) > MAX_COUNTRIES:
        sys.exit("too many countries")
    main_of_adif = {c["adif"]: c["main"] for c in current}
    full = prefix_map(entities, by_adif, main_of_adif)
    kept = compress(full)

    # Rows and lists as the loader builds them.
    rows = [""] + [c["main"] for c in countries]
    row_of = {}
    for i, c in enumerate(countries, 1):
        row_of.setdefault(c["main"], i)
    first_deleted = len(current) + 1
    aliases = {}
    for c in countries:
        for a in c["aliases"]:
            aliases.setdefault(a, row_of[c["main"]])
    if len(aliases) > MAX_ALIASES:
        sys.exit("too many aliases")
    lists = {p: row_of[m] for p, m in kept.items()}
    entries = list(lists)
    for c in deleted:
        if len(set(c["listed"])) != len(c["listed"]):
            sys.exit("%s lists a prefix twice" % c["main"])
        for p in c["listed"]:
            lists.setdefault("*" + p, row_of[c["main"]])  # the QSO date chooses among the others
            entries.append("*" + p)
    counts = Counter(1 if len(p) == 1 or len(p) >= 5 else len(p) for p in entries)
    for k, n in counts.items():
        if n > LIST_CAPACITY[k]:
            sys.exit("list %d holds %d prefixes, capacity %d" % (k, n, LIST_CAPACITY[k]))

    resolver = Resolver(rows, first_deleted, aliases, lists)

    # Exact calls that the rules would place elsewhere.
    exceptions, unreachable, conflicts = [], 0, 0
    seen = {}
    for e in entities:
        target = row_of[main_of_adif[by_adif[e["adif"]]["adif"]]]
        for call in e["calls"]:
            call = call.upper()
            if call in seen:
                conflicts += seen[call] != target
                continue
            seen[call] = target
            if resolver.resolve(call) == target:
                continue
            probe = Resolver(rows, first_deleted, aliases, lists)
            probe.exceptions = {call: target}
            if probe.list_to_index(call) != target:
                unreachable += 1
                continue
            exceptions.append((call, target))
    # As the program merges them: in call order, an entry that the ones before it already answer
    # (K1ABC/KH6 beside KH6/K1ABC) is left out.
    resolver.exceptions = {}
    merged = []
    for call, target in sorted(exceptions):
        if resolver.list_to_index(call) == 0:
            resolver.exceptions[call] = target
            merged.append((call, target))
    exceptions = merged
    wrong = sum(1 for call, target in seen.items() if resolver.resolve(call) != target)
    if len(exceptions) > MAX_EXCEPTIONS:
        sys.exit("too many exceptions: %d" % len(exceptions))

    # Prefixes.
    stamp = version_date or "unknown"
    out = [
        "; Brevon prefix file: DXCC countries, zones, positions, ADIF numbers and prefixes.",
        "; Generated by tools/make_refdata.py from the country file (cty.dat %s, Jim Reisert AD1C," % stamp,
        "; MIT licence, see LICENSE-cty.txt), the ADIF %s DXCC entity list and the TrustedQSL entity" %
        json.load(open(args.adif))["Adif"]["Version"],
        "; dates and zones. Do not edit by hand: change the script and run it again.",
        ";",
        "; Entity line: main prefix,name,ITU zones,CQ zones,[latitude/longitude west positive],ADIF=n,...,",
        "; then its prefixes up to \"!\". Deleted countries follow the current ones, their prefixes with \"*\".",
        "PrefixesVersion = " + version,
    ]
    for c in countries:
        out.append(entity_line(c))
        if c["deleted"]:
            items = ranges(c["listed"]) if c["listed"] else []
        else:
            items = ranges([p for p, m in kept.items() if m == c["main"]])
        out.extend("    " + line for line in wrap_items(items))
    os.makedirs(args.out, exist_ok=True)
    write_lines(os.path.join(args.out, "Prefixes"), out)

    # DXCalls.new: the ADIF number names the country; the loader turns it into a row.
    adif_of_row = {row_of[c["main"]]: c["adif"] for c in countries}
    write_lines(os.path.join(args.out, "DXCalls.new"),
                ["[DXCalls]"] + ["%s=%d" % (call, adif_of_row[t]) for call, t in exceptions])

    # Prefixes-ARRL.TXT.
    arrl = [
        "; Brevon translation of ARRL DXCC prefixes and entity names to the main prefixes of Prefixes.",
        "; Generated by tools/make_refdata.py from the ADIF %s DXCC entity list; do not edit by hand." %
        json.load(open(args.adif))["Adif"]["Version"],
        "; Own prefix, \"ARRL prefix\" \"start of the ARRL entity name when the prefix is shared\", ADIF=n",
        "ARRLPrefixesVersion = " + version,
    ]
    for main_prefix, arrl_prefix, name_start, code in arrl_rows(countries, adif):
        arrl.append('%s, "%s" "%s", ADIF=%d' % (main_prefix, arrl_prefix, name_start, code))
    write_lines(os.path.join(args.out, "Prefixes-ARRL.TXT"), arrl)

    write_lines(os.path.join(args.out, "LICENSE-cty.txt"), licence_lines(args))

    print("countries %d (current %d, deleted %d), aliases %d" % (len(countries), len(current), len(deleted),
                                                                len(aliases)))
    print("prefixes of the country file %d, kept %d; lists %s" % (
        len(full), len(kept), dict(sorted(counts.items()))))
    print("exact calls %d: %d in the exception list; %d that its rules never look up (/P, /MM ...), of "
          "which %d resolve elsewhere; %d in two countries" % (len(seen), len(exceptions), unreachable, wrong,
                                                               conflicts))

    if args.check_calls:
        def cty_resolve(call):
            for k in range(len(call), 0, -1):
                if call[:k] in full:
                    return row_of[full[call[:k]]]
            return 0
        total = differ = 0
        for line in open(args.check_calls, encoding="latin-1"):
            call = line.strip().upper()
            if not call or call.startswith("#") or "/" in call:
                continue
            total += 1
            expect = seen.get(call) or cty_resolve(call)
            differ += resolver.resolve(call) != expect
        print("check: %d plain calls, %d resolve differently from the country file" % (total, differ))


if __name__ == "__main__":
    main()
