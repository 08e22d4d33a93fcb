#!/usr/bin/env bash
# The Qt-free part built for 64-bit Windows with MinGW-w64 and run under Wine:
#   1. configures and cross-builds the libraries, belora-cli.exe, belora-sim.exe and the
#      test programs in build-win (or BELORA_WIN_BUILD_DIR);
#   2. makes a fresh Wine prefix inside that folder (never ~/.wine);
#   3. runs the tests through CTest, one at a time;
#   4. end to end: belora-cli.exe under Wine writes examples/okul-haftasi.zil to a
#      simulated controller on 127.0.0.1, reads it back, compares, and sets the clock;
#      as root, it also finds, sets and updates a module of belora-modsim.exe inside a
#      network namespace of its own.
# The simulator is the Linux belora-sim of the build folder given as the first argument
# (e.g. build), or without one the Windows belora-sim.exe under Wine.
#   BELORA_WIN_SKIP_TESTS=1  leaves out step 3 (for a quick end-to-end run)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BELORA_WIN_BUILD_DIR:-build-win}
linux_build=${1:-}
jobs=${BELORA_JOBS:-2}

scripts/deps.sh g++-mingw-w64-x86-64 wine wine64 googletest cmake ninja-build libcli11-dev python3

passed=()
say() { echo "windows_check: $*"; }
fail() { echo "windows_check: FAILED: $*" >&2; exit 1; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
say "configure and cross-build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DBELORA_GUI=OFF -DBELORA_BENCH=OFF -DBELORA_WERROR=ON "${launcher[@]}" \
  -DBELORA_WINEPREFIX="$root/$build/wineprefix" >/dev/null
cmake --build "$build" -j "$jobs"
for exe in tools/belora-cli.exe tools/belora-sim.exe tools/belora-modsim.exe; do
  [ -f "$build/$exe" ] || fail "$build/$exe was not built"
done
passed+=("cross-build (libraries, belora-cli.exe, belora-sim.exe, belora-modsim.exe, tests)")

# A prefix of our own, made afresh so nothing from an earlier run is reused.
export WINEPREFIX="$root/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
say "new Wine prefix in $WINEPREFIX"
wineboot --init >/dev/null 2>&1 || fail "wineboot could not make the prefix"
wineserver -w

if [ "${BELORA_WIN_SKIP_TESTS:-0}" != 1 ]; then
  # Two pseudo-terminals joined like a null-modem cable, linked into the prefix as COM7 and
  # COM8, so the serial tests talk through Windows' serial API.
  python3 tests/platform/pty_pair.py "$WINEPREFIX" com7 com8 >"$build/pty_pair.log" 2>&1 &
  pty_pid=$!
  trap 'kill "$pty_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do grep -q "^ready" "$build/pty_pair.log" && break; sleep 0.1; done
  grep -q "^ready" "$build/pty_pair.log" || fail "the COM port pair could not be made: $(cat "$build/pty_pair.log")"
  say "tests under Wine (serial tests through COM7/COM8)"
  BELORA_TEST_COM_PAIR=COM7,COM8 ctest --test-dir "$build" -j1 --output-on-failure
  kill "$pty_pid" 2>/dev/null || true
  trap - EXIT
  passed+=("all CTest tests under Wine, the serial ones through a COM port pair")
fi

say "end to end: belora-cli.exe under Wine against belora-sim on 127.0.0.1"
work="$build/e2e"
rm -rf "$work"
mkdir -p "$work"
cli=("wine" "$build/tools/belora-cli.exe")
stop_file="$work/stop"
if [ -n "$linux_build" ]; then
  [ -x "$linux_build/tools/belora-sim" ] || fail "$linux_build/tools/belora-sim is missing"
  sim=("$linux_build/tools/belora-sim")
  sim_kind="Linux belora-sim"
else
  sim=("wine" "$build/tools/belora-sim.exe")
  sim_kind="belora-sim.exe under Wine"
fi
"${sim[@]}" --listen 127.0.0.1:0 --state "$work/sim-state" --stop-file "$stop_file" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
cleanup() {
  touch "$stop_file"
  for _ in $(seq 50); do kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$sim_pid" 2>/dev/null || true
}
trap cleanup EXIT
port=
for _ in $(seq 300); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/sim.out" | tr -d '\r')
  [ -n "$port" ] && break
  kill -0 "$sim_pid" 2>/dev/null || fail "$sim_kind ended: $(cat "$work/sim.err")"
  sleep 0.1
done
[ -n "$port" ] || fail "$sim_kind never said where it listens"
address="127.0.0.1:$port"
say "$sim_kind listens on $address"

"${cli[@]}" --help >"$work/help.txt" 2>&1 || true
grep -q "kullanım: belora-cli" "$work/help.txt" || fail "belora-cli.exe --help did not print its Turkish usage as UTF-8"
passed+=("belora-cli.exe prints UTF-8 (Turkish usage)")

# Files by relative path: Wine finds them through the current folder on drive Z:.
cp examples/okul-haftasi.zil "$work/hafta.zil"
(cd "$work" && wine "$root/$build/tools/belora-cli.exe" week write "$address" hafta.zil) ||
  fail "week write to $address"
passed+=("week write okul-haftasi.zil")
(cd "$work" && wine "$root/$build/tools/belora-cli.exe" week read "$address" geri.zil) ||
  fail "week read from $address"
passed+=("week read")
(cd "$work" && wine "$root/$build/tools/belora-cli.exe" week verify "$address" hafta.zil) ||
  fail "week verify: the controller's week differs from the file"
(cd "$work" && wine "$root/$build/tools/belora-cli.exe" week show hafta.zil >once.txt &&
  wine "$root/$build/tools/belora-cli.exe" week show geri.zil >sonra.txt) || fail "week show"
cmp -s "$work/once.txt" "$work/sonra.txt" || fail "the week read back shows differently: $(diff "$work/once.txt" "$work/sonra.txt" | head)"
[ -s "$work/once.txt" ] || fail "week show printed nothing"
passed+=("the week read back equals the file (verify and show)")

"${cli[@]}" clock set "$address" "01.09.2031 08:30:00" >/dev/null || fail "clock set"
"${cli[@]}" clock get "$address" >"$work/clock.txt" || fail "clock get"
grep -q "01.09.2031 08:3" "$work/clock.txt" || fail "clock get after set says: $(cat "$work/clock.txt")"
"${cli[@]}" clock set "$address" now >/dev/null || fail "clock set now"
passed+=("clock set and read back")

touch "$stop_file"
for _ in $(seq 100); do kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$sim_pid" 2>/dev/null && fail "$sim_kind did not stop on its stop file"
wait "$sim_pid" || fail "$sim_kind ended with an error: $(cat "$work/sim.err")"
trap - EXIT
[ -s "$work/sim-state" ] || fail "$sim_kind saved no state when asked to stop"
passed+=("$sim_kind stopped on its stop file and saved its state")

# Modules and the bootloader: belora-cli.exe finds, sets and updates a module of
# belora-modsim.exe, both under Wine. Searches broadcast, so this runs only in a network
# namespace of its own (root), with the demo adapter naming loopback, and with a
# wineserver started inside it (Wine makes its sockets there).
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  say "modules and bootloader: belora-cli.exe against belora-modsim.exe, in a namespace"
  cp examples/demo-firmware.bin "$work/demo.bin"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  (cd "$work" && BELORA_DEMO_ADAPTER=127.0.0.1 MODSIM="$root/$build/tools/belora-modsim.exe" \
    CLI="$root/$build/tools/belora-cli.exe" unshare -n bash -c '
      set -e
      ip link set lo up
      wine "$MODSIM" --listen 127.0.0.1 --ports 5000 --state modsim.state --boot-save image.bin \
        --stop-file modsim.stop \
        --module "generation=901,model=14,mac=0A:42:4C:00:00:01,ip=192.168.1.201,name=Çan Kulesi" \
        >modsim.log 2>&1 &
      m=$!
      for _ in $(seq 300); do grep -q "^listening on " modsim.log && break; sleep 0.1; done
      wine "$CLI" modules search --ports 5000 >search.txt
      wine "$CLI" modules set 0A-42-4C-00-00-01 name=Koridor --ports 5000 >set.txt
      wine "$CLI" firmware flash 192.168.1.201 demo.bin --adapter 127.0.0.1 --ports 5000:5001 -q >flash.txt
      touch modsim.stop
      wait $m
      wineserver -w') || fail "belora-cli.exe against belora-modsim.exe: $(tail -n 5 "$work/modsim.log" 2>/dev/null)"
  grep -q "192\.168\.1\.201.*Çan Kulesi" "$work/search.txt" || fail "modules search: $(cat "$work/search.txt")"
  grep -q "name = Koridor" "$work/modsim.state" || fail "modules set did not reach the module"
  [ "$(stat -c %s "$work/image.bin" 2>/dev/null || echo 0)" -ge 6144 ] || fail "the bootloader got no whole image"
  passed+=("modules search and set, and a firmware update, against belora-modsim.exe (stopped on its stop file)")
fi

wineserver -w 2>/dev/null || true
say "passed:"
for p in "${passed[@]}"; do echo "  - $p"; done
