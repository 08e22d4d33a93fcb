#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Unless BELORA_NO_SIM=1 or
# something already listens on 127.0.0.1:5000, a simulated controller runs there while the
# program runs, and a new controller list starts with it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELORA_GUI=ON >/dev/null
cmake --build build -j "${BELORA_JOBS:-2}"

# The program keeps its lists beside itself unless BELORA_CONFIG_DIR names another folder.
config=${BELORA_CONFIG_DIR:-build/app}
config=${config%/}

port_in_use() { (exec 3<>/dev/tcp/127.0.0.1/5000) 2>/dev/null; }

sim_pid=
stop_sim() {
  [ -n "$sim_pid" ] || return 0
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
}
trap stop_sim EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ "${BELORA_NO_SIM:-0}" != 1 ]; then
  if port_in_use; then
    echo "127.0.0.1:5000 is already in use; not starting the simulator."
  else
    build/tools/belora-sim --listen 127.0.0.1:5000 --state build/app/sim.state >build/app/sim.log 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do
      grep -q "^listening on " build/app/sim.log && break
      kill -0 "$sim_pid" 2>/dev/null || break
      sleep 0.1
    done
    if grep -q "^listening on " build/app/sim.log; then
      echo "Simulated controller on 127.0.0.1:5000 (its week: build/app/sim.state)."
    else
      echo "The simulator did not start; see build/app/sim.log." >&2
    fi
  fi
  if [ ! -e "$config/Cihazlar.ini" ]; then
    mkdir -p "$config"
    build/tools/belora-cli controllers add --ini "$config/Cihazlar.ini" "Simülatör" 127.0.0.1:5000
  fi
fi

# Not exec: the trap above stops the simulator when the program ends.
build/app/belora "$@"
