#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Unless BELORA_NO_SIM=1 or
# something already listens on 127.0.0.1:5000, a simulated controller runs there while the
# program runs, and a new controller list starts with it.
# Only the program, the simulator and the CLI are built, in build-run/ (no tests, no
# benchmarks), so the first start is quick.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --run
out=build-run
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBELORA_GUI=ON -DBELORA_TESTS=OFF \
  -DBELORA_BENCH=OFF >/dev/null
cmake --build "$out" -j "${BELORA_JOBS:-2}" --target belora belora-sim belora-cli

# The program keeps its lists beside itself unless BELORA_CONFIG_DIR names another folder.
config=${BELORA_CONFIG_DIR:-$out/app}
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
    "$out"/tools/belora-sim --listen 127.0.0.1:5000 --state "$out"/app/sim.state >"$out"/app/sim.log 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do
      grep -q "^listening on " "$out"/app/sim.log && break
      kill -0 "$sim_pid" 2>/dev/null || break
      sleep 0.1
    done
    if grep -q "^listening on " "$out"/app/sim.log; then
      echo "Simulated controller on 127.0.0.1:5000 (its week: $out/app/sim.state)."
    else
      echo "The simulator did not start; see $out/app/sim.log." >&2
    fi
  fi
  if [ ! -e "$config/Cihazlar.ini" ]; then
    mkdir -p "$config"
    "$out"/tools/belora-cli controllers add --ini "$config/Cihazlar.ini" "Simülatör" 127.0.0.1:5000
  fi
fi

# Not exec: the trap above stops the simulator when the program ends.
"$out"/app/belora "$@"
