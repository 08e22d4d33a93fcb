#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${BELORA_JOBS:-2}"
if [ -x build/app/belora ]; then
  exec build/app/belora "$@"
fi
echo "Belora is built; the main window is not there yet (the core libraries and their tests are)."
