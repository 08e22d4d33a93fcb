#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the full build (warnings are errors) and all tests;
#   2. the core libraries again under AddressSanitizer + UndefinedBehaviorSanitizer, and
#      the device server's and the relay workers' tests under ThreadSanitizer;
#   3. a short libFuzzer run over each reader of outside bytes (frames, both schedule file
#      formats, INI files, module records, the search buffer, bootloader replies and firmware
#      files), BELORA_FUZZ_SECONDS each;
#   4. the program in a real window under Xvfb (scripts/window_check.sh), its year plan
#      (scripts/plan_window_check.sh) and its journal window "Geçmiş" (scripts/history_check.sh);
#   5. the Debian package built from that build, installed, started and removed
#      (scripts/package_check.sh);
#   6. everything without Qt cross-built for Windows and tested under Wine
#      (scripts/windows_check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${BELORA_JOBS:-2}
fuzz_seconds=${BELORA_FUZZ_SECONDS:-20}

scripts/deps.sh

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELORA_WERROR=ON -DBELORA_GUI=ON >/dev/null
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

echo "== core tests under ASan + UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBELORA_WERROR=ON -DBELORA_SANITIZE=ON \
  -DBELORA_GUI=OFF -DBELORA_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== device server and relay workers under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELORA_WERROR=ON -DBELORA_TSAN=ON \
  -DBELORA_GUI=OFF -DBELORA_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target belora_protocol_tests belora_jobs_tests
export TSAN_OPTIONS=halt_on_error=1
build-tsan/tests/protocol/belora_protocol_tests --gtest_filter='DeviceServer.*:Discovery.*:TcpClient*'
build-tsan/tests/jobs/belora_jobs_tests
unset TSAN_OPTIONS

fuzzers="frame schedule_file old_schedule_file ini module_record packed_record receive_buffer boot_reply firmware_file script_name device_stream device_text ring_reply plan_file plan_text ical"
echo "== fuzzing ${fuzzers// /, } for ${fuzz_seconds}s each"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELORA_FUZZ=ON \
  -DBELORA_GUI=OFF -DBELORA_TESTS=OFF -DBELORA_BENCH=OFF >/dev/null
# shellcheck disable=SC2046 # one target per word
cmake --build build-fuzz -j "$jobs" --target $(printf '%s_fuzz ' $fuzzers)
for name in $fuzzers; do
  mkdir -p "build-fuzz/corpus/$name"
  cp -n "fuzz/corpus/$name"/* "build-fuzz/corpus/$name/" 2>/dev/null || true
  echo "-- ${name}_fuzz"
  build-fuzz/fuzz/"${name}_fuzz" -max_total_time="$fuzz_seconds" -print_final_stats=1 "build-fuzz/corpus/$name" 2>&1 |
    tail -n 15
done

echo "== the program in a real window (Xvfb)"
scripts/window_check.sh
scripts/plan_window_check.sh
scripts/history_check.sh

echo "== the Debian package: build, install, start, remove"
scripts/package_check.sh build

echo "== the Windows build under Wine"
scripts/windows_check.sh build

echo "== all tests passed"
