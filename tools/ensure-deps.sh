#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, when any is missing, and
# generates the system locales the tests run the C library under (one with a decimal comma).
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev
  libsqlite3-dev libxlsxwriter-dev qtkeychain-qt6-dev libasound2-dev libpulse-dev
  libhamlib-utils fonts-liberation2 fonts-wqy-microhei
  googletest libgmock-dev libbenchmark-dev
  libcups2-dev libsecret-1-0
  poppler-utils stress-ng unzip locales
)
# Locales the tests switch the C library to; de_DE writes numbers with a decimal comma.
locales=(de_DE.UTF-8 fr_FR.UTF-8)

sudo=""
as_root() {
  if [[ $(id -u) -ne 0 && -z "$sudo" ]]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to: $*" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo "$@"
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# `locale -a` names them in its own spelling (de_DE.utf8), so compare without case and dash.
have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-')
absent=()
for l in "${locales[@]}"; do
  key=$(tr 'A-Z' 'a-z' <<<"$l" | tr -d '-')
  grep -qx "$key" <<<"$have" || absent+=("$l")
done
if [[ ${#absent[@]} -gt 0 ]]; then
  echo "Generating locales: ${absent[*]}"
  for l in "${absent[@]}"; do
    # Listed in /etc/locale.gen, so that the locales package keeps them when it regenerates.
    line="$l ${l##*.}"
    if grep -q "^[# ]*${l//./\\.} " /etc/locale.gen 2>/dev/null; then
      as_root sed -i "s/^[# ]*${l//./\\.} .*/$line/" /etc/locale.gen
    else
      echo "$line" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  as_root locale-gen >/dev/null
fi
