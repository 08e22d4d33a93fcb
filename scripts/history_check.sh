#!/usr/bin/env bash
# "Geçmiş" in a real X window (Xvfb): belora-cli journals clock and relay changes on a
# simulated controller and on one that never answers, the program opens the window with
# Ctrl+H, the action filter is chosen by the keyboard and the window photographed; Ctrl+A,
# Ctrl+C copy the rows (read back with xclip), and a change made by belora-cli while the
# window is open must show within a few seconds. Fails when a step's result is missing.
#   BELORA_BUILD_DIR   build folder holding app/belora and tools/ (default: build)
#   BELORA_SCREENSHOT  where the screenshot goes (default: docs/screenshots/history-xvfb.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BELORA_BUILD_DIR:-build}
shot=${BELORA_SCREENSHOT:-docs/screenshots/history-xvfb.png}

scripts/deps.sh xvfb xauth xdotool imagemagick xclip

. scripts/x_session.sh
begin_check "history check" app/belora tools/belora-sim tools/belora-cli
start_xvfb
start_sim

export BELORA_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/runtime" BELORA_JOURNAL="$work/journal.sqlite"
mkdir -p "$BELORA_CONFIG_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cli() { "$build/tools/belora-cli" "$@" >>"$work/cli.log" 2>&1 || true; }
cli controllers add "Simülatör" "$address"
# Nothing listens on port 1 of loopback: its changes fail.
cli controllers add "Sessiz" "127.0.0.1:1"
cli clock set --all now
cli relay "$address" 1 on
cli relay "$address" 1 off
cli week write --all examples/okul-haftasi.zil
cli relay "127.0.0.1:1" 2 on

start_and_log_in

xdotool key ctrl+h
history=$(find_window "^Geçmiş$") || fail "Ctrl+H did not open \"Geçmiş\""
xdotool windowfocus --sync "$history"
sleep 0.3
# The controller combo has the focus; Tab to the action combo, "s" picks "saat kurma".
xdotool key Tab
xdotool type --delay 50 "s"
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$history")"
[ "$((X + WIDTH))" -le 1280 ] && [ "$((Y + HEIGHT))" -le 800 ] ||
  fail "the window does not fit 1280 x 800: ${WIDTH}x${HEIGHT}+${X}+${Y}"
mkdir -p "$(dirname "$shot")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
echo "history check: screenshot saved to $shot"

# Past the outcome combo and the two date boxes to the table.
xdotool key Tab Tab Tab Tab
copied() {
  xdotool key ctrl+a ctrl+c
  sleep 0.2
  xclip -o -selection clipboard >"$work/clipboard.txt" 2>/dev/null
  [ "$(grep -c $'\tsaat kurma\t' "$work/clipboard.txt")" -eq "$1" ]
}
copied 2 || fail "Ctrl+A, Ctrl+C did not copy the two clock rows"
head -n 1 "$work/clipboard.txt" | grep -q $'^Zaman\tKullanıcı\tAraç\tCihaz\tAdres\tİşlem\tDurum\tSonuç\tAyrıntı$' ||
  fail "the copied rows have no header line"
grep -q $'\tSessiz\t127.0.0.1:1\tsaat kurma\tBaşarısız\t' "$work/clipboard.txt" || fail "the failed row is not copied"
echo "history check: Ctrl+A, Ctrl+C copied the filtered rows"

cli clock set --all now
wait_for 80 copied 4 || fail "the clock set by belora-cli did not show within 8 s"
echo "history check: another program's entries showed while the window was open"
