#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, if missing.
# With --run it installs only what building and running the program needs; with other
# arguments just those packages (for checks that need more tools).
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n libcli11-dev libcap2-bin
  libtomlplusplus-dev libical-dev libsqlite3-dev
)
packages=(
  "${run_packages[@]}"
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core iproute2
  dpkg-dev file
  poppler-utils
)
if [ "${1:-}" = --run ]; then
  packages=("${run_packages[@]}")
elif [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
