#!/usr/bin/env bash
# Installs what is missing, builds the program and starts Tavo ("./run.sh dittar" starts Dittar, the
# standalone CW keyboard, instead). Only the program started, the CW library and the shipped files are
# built; ./test.sh builds the rest. The data folder is $BREVONDATA, else the programs' own default,
# ${XDG_DATA_HOME:-~/.local/share}/Brevon.
set -euo pipefail
cd "$(dirname "$0")"
program=tavo
if [[ "${1:-}" == "dittar" ]]; then
  program=dittar
  shift
fi
tools/ensure-deps.sh
tools/build.sh --target "$program"
exec "build/bin/$program" "$@"
