#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tavo on a per-user data folder ("./run.sh dittar" starts
# Dittar, the standalone CW keyboard, instead).
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-deps.sh
tools/build.sh
if [[ -z "${BREVONDATA:-}" ]]; then
  export BREVONDATA="${XDG_DATA_HOME:-$HOME/.local/share}/Brevon"
fi
mkdir -p "$BREVONDATA"
program=tavo
if [[ "${1:-}" == "dittar" ]]; then
  program=dittar
  shift
fi
exec "build/bin/$program" "$@"
