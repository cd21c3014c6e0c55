#!/usr/bin/env bash
# The instructions of one function's work in a benchmark, in two builds, counted by callgrind, which no
# load of a shared machine changes. Each build runs the benchmark the same fixed number of times, one
# iteration each (RUNS, 1 unless -r says): the first calls of a function often cost more than the later
# ones, and a number of iterations that the benchmark's clock chose would mix them differently in the two
# builds. What is counted is the function named, with everything it calls, and nothing else: neither its
# lambdas where something else runs them, nor functions whose names only begin with its name. The count
# is divided by the calls of the function from every caller (its calls of itself not counted). The last
# line is the second build's count per call over the first's.
#
# Usage: bench/compare_instructions.sh [-r RUNS] FILTER FUNCTION FIRST/bench_x SECOND/bench_x [benchmark options]
#   bench/compare_instructions.sh '^BM_EntrySave10000InOneTransaction$' 'LogRecords::EntrySave' \
#       old/bench/bench_qso build/bench/bench_qso
#   bench/compare_instructions.sh '^BM_ImportIntoEmptyLog/' 'ImportOnce' old/bench/bench_import build/bench/bench_import
#   bench/compare_instructions.sh -r 50 '^BM_AcceptNewEntry' 'LogForm::CommandSelectClick' \
#       old/bench/bench_entry build/bench/bench_entry
# FUNCTION is the function's qualified name without its parameters; overloads of it are counted together.
# Benchmark options that set the number of iterations or repetitions are overridden. An older build is
# made in a work tree of its own (git worktree add), whose source folder it reads its shipped data from
# while it runs.
set -euo pipefail

runs=1
if [[ $# -ge 2 && $1 == -r ]]; then
  runs=$2
  shift 2
fi
if [[ $# -lt 4 || ! $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [-r RUNS] FILTER FUNCTION FIRST/bench_x SECOND/bench_x [benchmark options]" >&2
  exit 2
fi
filter=$1
function=$2
first=$3
second=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The instructions of the function with all it calls, and its calls, in one run of the build.
count() {
  local out="$work/callgrind.$2"
  # One iteration a repetition (a minimum time of 0), after the caller's options so that these hold.
  valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$1" --benchmark_filter="$filter" "${@:3}" --benchmark_min_time=0 --benchmark_repetitions="$runs" \
    >/dev/null 2>&1
  python3 - "$out" "$function" <<'EOF'
import re, sys
from collections import defaultdict

path, wanted = sys.argv[1], sys.argv[2]

def is_wanted(name):
    """The function itself, any overload of it, and the parts the compiler split off it ([clone .cold]);
    not its lambdas ("f(int)::{lambda()#1}::operator()()"), nor "fOther" or "Other::f"."""
    if name == wanted:
        return True
    if not name.startswith(wanted + "("):
        return False
    depth, i = 0, len(wanted)
    while i < len(name):
        depth += {"(": 1, ")": -1}.get(name[i], 0)
        i += 1
        if depth == 0:
            break
    rest = re.sub(r" \[clone [^\]]*\]", "", name[i:])
    return depth == 0 and rest in ("", " const", " const&", " &", " &&", " const&&", " noexcept", " const noexcept")

names = {}                        # compressed id -> name
self_cost = defaultdict(int)      # function -> its own instructions
calls = defaultdict(int)          # (caller, callee) -> calls
call_cost = defaultdict(int)      # (caller, callee) -> instructions of those calls, callees included
fn = cfn = None
pending = None                    # the call whose cost line comes next

def name_of(value):
    m = re.match(r"\((\d+)\)(?: (.*))?$", value)
    if not m:
        return value
    if m.group(2) is not None:
        names[m.group(1)] = m.group(2)
    return names[m.group(1)]

with open(path, encoding="utf-8", errors="replace") as f:
    for line in f:
        line = line.rstrip("\n")
        if line.startswith("fn="):
            fn = name_of(line[3:])
        elif line.startswith("cfn="):
            cfn = name_of(line[4:])
        elif line.startswith("calls="):
            pending = (fn, cfn, int(line[6:].split()[0]))
        elif line and (line[0].isdigit() or line[0] in "+-*"):
            parts = line.split()
            cost = int(parts[1]) if len(parts) > 1 else 0
            if pending:
                caller, callee, n = pending
                calls[(caller, callee)] += n
                call_cost[(caller, callee)] += cost
                pending = None
            else:
                self_cost[fn] += cost

targets = {name for name in set(self_cost) | {c for _, c in calls} if is_wanted(name)}
if not targets:
    sys.exit("no function named %s ran" % wanted)
instructions = sum(self_cost[t] for t in targets)
instructions += sum(c for (caller, callee), c in call_cost.items() if caller in targets and callee not in targets)
called = sum(n for (caller, callee), n in calls.items() if callee in targets and caller not in targets)
print(instructions, called)
EOF
}

read -r at ac <<<"$(count "$first" first "$@")"
read -r bt bc <<<"$(count "$second" second "$@")"
python3 - "$at" "$ac" "$bt" "$bc" <<'EOF'
import sys
at, ac, bt, bc = map(int, sys.argv[1:])
print("build   instructions    calls  per call")
print("first   %14d %7d %9.0f" % (at, ac, at / max(ac, 1)))
print("second  %14d %7d %9.0f" % (bt, bc, bt / max(bc, 1)))
if ac != bc:
    print("the builds called the function a different number of times: compare with care")
if ac and bc:
    print("second/first per call %.4f" % ((bt / bc) / (at / ac)))
EOF
