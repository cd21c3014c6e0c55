#!/usr/bin/env bash
# The instructions of one benchmark's measured work in two builds, counted by callgrind, which no load
# of a shared machine changes: only what runs inside the named function (and what it calls) is counted,
# over the shortest run the benchmark allows, and divided by the number of calls of the function. The
# last column is the second build's count over the first's.
#
# Usage: bench/compare_instructions.sh FILTER FUNCTION FIRST/bench_x SECOND/bench_x [benchmark options]
#   bench/compare_instructions.sh '^BM_EntrySave10000InOneTransaction$' 'LogRecords::EntrySave' \
#       old/bench/bench_qso build/bench/bench_qso
#   bench/compare_instructions.sh '^BM_ImportIntoEmptyLog/' 'ImportOnce' old/bench/bench_import build/bench/bench_import
#   bench/compare_instructions.sh '^BM_AcceptNewEntry' 'LogForm::CommandSelectClick' \
#       old/bench/bench_entry build/bench/bench_entry --benchmark_min_time=1
# An older build is made in a work tree of its own (git worktree add), whose source folder it reads its
# shipped data from while it runs.
set -euo pipefail

if [[ $# -lt 4 ]]; then
  echo "usage: $0 FILTER FUNCTION FIRST/bench_x SECOND/bench_x [benchmark options]" >&2
  exit 2
fi
filter=$1
function=$2
first=$3
second=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions inside the function, and its calls, in one run of the build.
count() {
  local out="$work/callgrind.$2"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no --toggle-collect="*$function*" \
    "$1" --benchmark_filter="$filter" --benchmark_min_time=0.01 "${@:3}" >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --tree=calling "$out" 2>/dev/null |
    python3 -c '
import re, sys
total, calls, most = None, None, -1
for line in sys.stdin:
    if total is None and "PROGRAM TOTALS" in line:
        total = int(line.split()[0].replace(",", ""))
    # The calls into the function from outside carry the most instructions of all calls of it.
    m = re.match(r"\s*([\d,]+)\s.*>\s.*\(([\d,]+)x\)", line)
    if m and sys.argv[1] in line.split(">", 1)[1]:
        cost = int(m.group(1).replace(",", ""))
        if cost > most:
            most, calls = cost, int(m.group(2).replace(",", ""))
print(total, calls or 1)' "$function"
}

read -r at ac <<<"$(count "$first" first "$@")"
read -r bt bc <<<"$(count "$second" second "$@")"
python3 - "$at" "$ac" "$bt" "$bc" <<'EOF'
import sys
at, ac, bt, bc = map(int, sys.argv[1:])
print("build   instructions    calls  per call")
print("first   %14d %7d %9.0f" % (at, ac, at / ac))
print("second  %14d %7d %9.0f" % (bt, bc, bt / bc))
print("second/first per call %.4f" % ((bt / bc) / (at / ac)))
EOF
