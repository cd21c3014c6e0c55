#!/usr/bin/env bash
# The ADIF reader of two builds side by side in one run: bench_adif's rate of the reader as a share of
# the bare tag scanner's over the same file (ratio_to_reference), each build's binary run in turn so
# that the load of a shared machine falls on both alike; and, with --callgrind, the same share counted
# in instructions (the scanner's instructions over the reader's, over a smaller file), which no load
# changes. The last column is the second build's ratio over the first's.
#
# Usage: bench/compare_adif.sh [--runs N] [--callgrind RECORDS] FIRST/bench_adif SECOND/bench_adif
set -euo pipefail

runs=3
callgrind=0
while [[ $# -gt 2 ]]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --callgrind) callgrind=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [[ $# -ne 2 ]]; then
  echo "usage: $0 [--runs N] [--callgrind RECORDS] FIRST/bench_adif SECOND/bench_adif" >&2
  exit 2
fi
first=$1
second=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ratio_to_reference of one run of the reader benchmark.
ratio() {
  "$1" --benchmark_filter='^BM_ReadWorkload' --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys; print("%.3f" % json.load(sys.stdin)["benchmarks"][0]["ratio_to_reference"])'
}

echo "run  first  second  second/first"
firsts=()
seconds=()
for ((i = 1; i <= runs; i++)); do
  a=$(ratio "$first")
  b=$(ratio "$second")
  firsts+=("$a")
  seconds+=("$b")
  printf '%-4s %-6s %-7s %.2f\n' "$i" "$a" "$b" "$(python3 -c "print($b / $a)")"
done
python3 - "${firsts[*]}" "${seconds[*]}" <<'EOF'
import statistics, sys
a = [float(x) for x in sys.argv[1].split()]
b = [float(x) for x in sys.argv[2].split()]
ma, mb = statistics.median(a), statistics.median(b)
print("median %.3f  %.3f   %.2f" % (ma, mb, mb / ma))
EOF

[[ $callgrind -gt 0 ]] || exit 0
# Instructions of the reader and of the scanner, inclusive of what they call, over the same passes.
instructions() {
  local out="$work/callgrind.$2"
  BREVON_BENCH_ADIF_RECORDS=$callgrind valgrind --tool=callgrind --callgrind-out-file="$out" \
    --collect-atstart=no --toggle-collect='*ReadAllRecords*' --toggle-collect='*ReferenceScan*' \
    "$1" --benchmark_filter='^BM_ReadWorkload' >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null |
    python3 -c '
import re, sys
reader = scanner = None
for line in sys.stdin:
    m = re.match(r"\s*([\d,]+)\s.*\b(ReadAllRecords|ReferenceScan)\b", line)
    if m:
        n = int(m.group(1).replace(",", ""))
        if m.group(2) == "ReadAllRecords" and reader is None: reader = n
        if m.group(2) == "ReferenceScan" and scanner is None: scanner = n
print(reader, scanner, "%.3f" % (scanner / reader))'
}
read -r ar as aratio <<<"$(instructions "$first" first)"
read -r br bs bratio <<<"$(instructions "$second" second)"
echo "callgrind over $callgrind records: reader and scanner instructions, scanner/reader"
echo "first  $ar $as $aratio"
echo "second $br $bs $bratio"
python3 -c "print('second/first %.2f' % ($bratio / $aratio))"
