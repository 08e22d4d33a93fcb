#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Unless BELORA_NO_SIM=1 or
# something already listens on 127.0.0.1:5000, a simulated controller runs there while the
# program runs, and a new controller list starts with it. Two simulated network modules
# (one with a bootloader) answer on 127.0.0.1 (UDP 5000/5001), and the program's adapter
# list then holds only loopback (BELORA_DEMO_ADAPTER), so its module searches and firmware
# updates never leave the machine.
# Only the program, the simulators and the CLI are built, in build-run/ (no tests, no
# benchmarks), so the first start is quick.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --run
out=build-run
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBELORA_GUI=ON -DBELORA_TESTS=OFF \
  -DBELORA_BENCH=OFF >/dev/null
cmake --build "$out" -j "${BELORA_JOBS:-2}" --target belora belora-sim belora-modsim belora-cli

# Module searches on ports 67/68 and ping need two privileges; the program and the CLI get
# just those where that needs no password (as root, or through sudo -n). Elsewhere they
# report the port they could not use.
if command -v setcap >/dev/null 2>&1; then
  caps=(cap_net_bind_service,cap_net_raw+ep "$out/app/belora" "$out/tools/belora-cli")
  if [ "$(id -u)" -eq 0 ]; then
    setcap "${caps[@]}" 2>/dev/null || true
  elif sudo -n true 2>/dev/null; then
    sudo -n setcap "${caps[@]}" 2>/dev/null || true
  fi
fi

# The program keeps its lists beside itself unless BELORA_CONFIG_DIR names another folder.
config=${BELORA_CONFIG_DIR:-$out/app}
config=${config%/}

port_in_use() { (exec 3<>/dev/tcp/127.0.0.1/5000) 2>/dev/null; }

sim_pid=
modsim_pid=
stop_sim() {
  for pid in $sim_pid $modsim_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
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
  # The demo modules listen on loopback only and answer by unicast: a search through the
  # demo adapter is sent to 127.0.0.1, and nothing from the LAN reaches them.
  # The first module also has a bootloader: "Cihaz Ayarları" → "Firmware" updates it with
  # examples/demo-firmware.bin, and the image it receives is kept in $out/app/demo-firmware.img.
  "$out"/tools/belora-modsim --listen 127.0.0.1 --ports 5000 --state "$out"/app/modsim.state \
    --boot-save "$out"/app/demo-firmware.img \
    --module "generation=901,model=14,firmware=1502,mac=0A:42:4C:00:00:01,ip=192.168.1.201,name=Demo Zil" \
    --module "generation=901,model=14,firmware=1502,mac=02:4C:56:00:00:02,ip=192.168.1.202,name=Demo Yeni" \
    >"$out"/app/modsim.log 2>&1 &
  modsim_pid=$!
  for _ in $(seq 50); do
    grep -q "^listening on " "$out"/app/modsim.log && break
    kill -0 "$modsim_pid" 2>/dev/null || break
    sleep 0.1
  done
  if grep -q "^listening on " "$out"/app/modsim.log; then
    export BELORA_DEMO_ADAPTER=127.0.0.1
    echo "Two simulated network modules on 127.0.0.1 (UDP 5000/5001); module searches use only loopback."
  else
    echo "The module simulator did not start; see $out/app/modsim.log." >&2
  fi
  if [ ! -e "$config/Cihazlar.ini" ]; then
    mkdir -p "$config"
    "$out"/tools/belora-cli controllers add --ini "$config/Cihazlar.ini" "Simülatör" 127.0.0.1:5000
  fi
fi

# Not exec: the trap above stops the simulators when the program ends.
"$out"/app/belora "$@"
