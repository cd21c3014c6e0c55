#!/usr/bin/env python3
"""Builds the county and island lists of data/ from public sources.

Inputs (Debian packages; nothing is downloaded):
  /usr/share/TrustedQSL/config.xml              US counties by state, with the county award's own
                                                counting: Virginia's independent cities, Baltimore City,
                                                St Louis City (package trustedqsl; ARRL licence, BSD-like)
  /usr/share/cqrlog/ctyfiles/iota.tbl           IOTA references and island group names
                                                (package cqrlog-data; GPL-2 or later)

Outputs (CR LF line ends, plain ASCII):
  data/Counties.lst        "SS County" per line: two-letter state code, a blank, the county name in the
                           spelling the program's county check produces (at most 20 characters). Alaska
                           comes first, as its four judicial districts "District 1" to "District 4".
  data/Alaska.lst          "d:Borough" per line: judicial district 1-4 and the borough or census area.
  data/IOTA.lst            "EU-005 Name" per line; a name holding a comma is written in double quotes.
  data/LICENSE-trustedqsl.txt, data/LICENSE-cqrlog-iota.txt   the sources' licence notices

Usage: tools/make_award_lists.py [--out DIR] [--tqsl FILE] [--iota FILE]
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

TQSL_CONFIG = "/usr/share/TrustedQSL/config.xml"
TQSL_COPYRIGHT = "/usr/share/doc/trustedqsl/copyright"
IOTA_TABLE = "/usr/share/cqrlog/ctyfiles/iota.tbl"
IOTA_COPYRIGHT = "/usr/share/doc/cqrlog-data/copyright"
GPL2 = "/usr/share/common-licenses/GPL-2"

# The county award counts Alaska by its four judicial districts. Each borough and census area, under
# its current and its former names, belongs to one district.
ALASKA_DISTRICTS = {
    1: ["Haines", "Hoonah-Angoon", "Juneau", "Ketchikan Gateway", "Petersburg", "Prince of Wales-Hyder",
        "Prince of Wales-Outer Ketchikan", "Sitka", "Skagway", "Skagway-Hoonah-Angoon", "Wrangell",
        "Wrangell-Petersburg", "Yakutat"],
    2: ["Nome", "North Slope", "Northwest Arctic"],
    3: ["Aleutians East", "Aleutians West", "Anchorage", "Bristol Bay", "Chugach", "Copper River",
        "Dillingham", "Kenai Peninsula", "Kodiak Island", "Lake and Peninsula", "Matanuska-Susitna",
        "Valdez-Cordova"],
    4: ["Bethel", "Denali", "Fairbanks North Star", "Kusilvak", "Southeast Fairbanks", "Wade Hampton",
        "Yukon-Koyukuk"],
}

STATE_CODES = set(
    "AK AL AR AZ CA CO CT DE FL GA HI IA ID IL IN KS KY LA MA MD ME MI MN MO MS MT NE NC ND NH NJ NM NV "
    "NY OH OK OR PA RI SC SD TN TX UT VA VT WA WI WV WY".split())

SMALL_WORDS = (" of ", " du ", " the ", " and ")
WHOLE_NAMES = {
    "DEBACA": "De Baca", "DE BACA": "De Baca", "DEKALB": "De Kalb", "DE KALB": "De Kalb",
    "DESOTO": "De Soto", "DE SOTO": "De Soto", "DEWITT": "De Witt", "DE WITT": "De Witt",
    "DUPAGE": "Du Page", "DU PAGE": "Du Page", "LACROSSE": "La Crosse", "LA CROSSE": "La Crosse",
    "LAMOURE": "La Moure", "LA MOURE": "La Moure", "LAPAZ": "La Paz", "LA PAZ": "La Paz",
    "LAPLATA": "La Plata", "LA PLATA": "La Plata", "LAPORTE": "La Porte", "LA PORTE": "La Porte",
    "LASALLE": "La Salle", "LA SALLE": "La Salle", "LESUEUR": "Le Sueur", "LE SUEUR": "Le Sueur",
    "OBRIEN": "O'Brien", "O'BRIEN": "O'Brien",
}
STATE_NAMES = {
    ("CO", "SAGAUCHE"): "Saguache", ("DE", "NEWCASTLE"): "New Castle", ("FL", "DADE"): "Miami-Dade",
    ("FL", "MIAMI DADE"): "Miami-Dade", ("NH", "HILLSBORO"): "Hillsborough", ("OK", "LEFLORE"): "Le Flore",
    ("TX", "SHACKLEFORD"): "Shackelford", ("UT", "WASTACH"): "Wasatch", ("VT", "CHITTENDON"): "Chittenden",
}


def replace_all(text, old, new):
    while old in text:
        text = text.replace(old, new)
    return text


def county_normalize(name, state):
    """The program's county-name check for states other than Alaska: None when it refuses the name."""
    s = name.strip(" ")
    if "(" in s:
        s = s[:s.index("(")]
    for c in s.upper():
        if not ("A" <= c <= "Z" or c in " -'"):
            return None
    s = s.strip(" ")
    s = replace_all(s, "  ", " ")
    s = replace_all(s, " -", "-")
    s = replace_all(s, "- ", "-")
    if s:
        s = s[0].upper() + s[1:].lower()
    chars = list(s)
    i = s.find(" ")
    while i >= 0:
        if not any(s[i:].startswith(w) for w in SMALL_WORDS) and i + 1 < len(chars):
            chars[i + 1] = chars[i + 1].upper()
        i = s.find(" ", i + 2)
    i = s.find("-")
    while i >= 0:
        if i + 1 < len(chars):
            chars[i + 1] = chars[i + 1].upper()
        i = s.find("-", i + 2)
    s = "".join(chars)
    u = s.upper()
    if u.startswith("SAINT "):
        s = "St " + s[6:]
    elif u.startswith("MC "):
        s = "Mc" + s[3:]
    elif u.startswith("MC") and len(s) > 2:
        s = "Mc" + s[2].upper() + s[3:]
    if s.upper().endswith("'S"):
        s = s[:-2] + "s"
    s = WHOLE_NAMES.get(s.upper(), s)
    s = STATE_NAMES.get((state, s.upper()), s)
    return s[:20]


def ascii_letters(text):
    """Accented letters as their plain form (Dona Ana); the county check takes A-Z only."""
    table = str.maketrans("ñÑáéíóúÁÉÍÓÚüÜ", "nNaeiouAEIOUuU")
    return text.translate(table)


def read_counties(path):
    root = ET.parse(path).getroot()
    field = next(f for f in root.iter("field") if f.get("Id") == "US_COUNTY")
    counties = {}
    for enums in field.findall("enums"):
        state = enums.get("dependency")
        if state not in STATE_CODES:
            raise SystemExit(f"unexpected state {state!r} in {path}")
        counties[state] = [ascii_letters(e.get("value")) for e in enums.findall("enum")]
    return counties


def county_lines(counties):
    lines = [f"AK District {k}" for k in range(1, 5)]
    changed = []
    for state in sorted(counties):
        if state == "AK":
            continue
        names = set()
        for raw in counties[state]:
            name = county_normalize(raw, state)
            if name is None:
                raise SystemExit(f"the county check refuses {state} {raw!r}")
            if county_normalize(name, state) != name:
                raise SystemExit(f"{state} {name!r} does not keep its spelling")
            if name != raw:
                changed.append(f"{state} {raw} -> {name}")
            names.add(name)
        lines += [f"{state} {name}" for name in sorted(names)]
    return lines, changed


def alaska_lines(counties):
    known = {b.upper().replace("-", " ") for names in ALASKA_DISTRICTS.values() for b in names}
    for raw in counties.get("AK", []):
        if raw.upper().replace("-", " ") not in known and raw not in ("Prince Wales Ketchikan",):
            print(f"warning: Alaska borough {raw!r} has no district here", file=sys.stderr)
    return [f"{d}:{b}" for d in sorted(ALASKA_DISTRICTS) for b in ALASKA_DISTRICTS[d]]


def iota_lines(path):
    lines = []
    seen = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        for row in f:
            parts = row.rstrip("\r\n").split("|")
            if len(parts) < 2:
                continue
            ref, name = parts[0].strip().upper(), " ".join(parts[1].split())
            if not re.fullmatch(r"(AF|AN|AS|EU|NA|OC|SA)-\d{3}", ref) or ref in seen:
                continue
            seen.add(ref)
            name = name.translate(str.maketrans({"\u2018": "'", "\u2019": "'", "\u201c": "'", "\u201d": "'",
                                                 '"': "'"}))
            name = ascii_letters(name).encode("ascii", "replace").decode("ascii")
            record = f"{ref} {name}"
            lines.append(f'"{record}"' if "," in record else record)
    return lines


def write_lines(path, lines):
    with open(path, "w", encoding="ascii", newline="") as f:
        for line in lines:
            f.write(line + "\r\n")


def copy_notice(path, header, sources):
    text = header
    for source in sources:
        with open(source, encoding="utf-8") as f:
            text += f"\n===== {source} =====\n\n" + f.read()
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
    parser.add_argument("--tqsl", default=TQSL_CONFIG)
    parser.add_argument("--iota", default=IOTA_TABLE)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    counties = read_counties(args.tqsl)
    lines, changed = county_lines(counties)
    write_lines(os.path.join(args.out, "Counties.lst"), lines)
    boroughs = alaska_lines(counties)
    write_lines(os.path.join(args.out, "Alaska.lst"), boroughs)
    islands = iota_lines(args.iota)
    write_lines(os.path.join(args.out, "IOTA.lst"), islands)

    copy_notice(os.path.join(args.out, "LICENSE-trustedqsl.txt"),
                "Counties.lst and Alaska.lst are derived from the US county list in config.xml of\n"
                "TrustedQSL (Debian package trustedqsl). Its copyright and licence follow.\n",
                [TQSL_COPYRIGHT])
    copy_notice(os.path.join(args.out, "LICENSE-cqrlog-iota.txt"),
                "IOTA.lst is derived from ctyfiles/iota.tbl of CQRLOG (Debian package cqrlog-data),\n"
                "distributed under the GNU General Public License, version 2 or later.\n"
                "Copyright (c) 2011 Petr Hlozek and the CQRLOG contributors. The package's copyright\n"
                "file and the licence text follow.\n",
                [IOTA_COPYRIGHT, GPL2])

    print(f"Counties.lst: {len(lines)} counties in {len(counties)} states "
          f"({len(changed)} names respelled by the county check)")
    for c in changed:
        print("  " + c)
    print(f"Alaska.lst: {len(boroughs)} boroughs")
    print(f"IOTA.lst: {len(islands)} references")


if __name__ == "__main__":
    main()
