#!/usr/bin/env bash
# "Yıllık Plan" in a real X window (Xvfb), started from the program's main window against a
# simulated controller, with a copy of the example plan as the program's plan: a range is
# selected by the keyboard and made "sessiz", the plan is saved and the command line's
# "plan show" must agree; "Şimdi Uygula" must bring the simulator the plan's week and write
# the journal; the window is photographed showing a whole year. Last "Geçmiş" must show
# that apply.
#   BELORA_BUILD_DIR   build folder holding app/belora and tools/ (default: build)
#   BELORA_SHOT_DIR    where the screenshots go (default: docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BELORA_BUILD_DIR:-build}
shot_dir=${BELORA_SHOT_DIR:-docs/screenshots}

scripts/deps.sh xvfb xauth xdotool imagemagick xclip

# Nothing here broadcasts, but the program's own start may look at adapters: as root the
# check runs in a network namespace of its own, where only loopback exists.
if [ -z "${BELORA_OWN_NETWORK:-}" ] && [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  exec env BELORA_OWN_NETWORK=1 unshare -n "$0" "$@"
fi
[ "${BELORA_OWN_NETWORK:-}" = 1 ] && ip link set lo up

. scripts/x_session.sh
begin_check "plan window check" app/belora tools/belora-sim tools/belora-cli
start_xvfb
start_sim

export BELORA_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export BELORA_PLAN="$work/plan/plan.toml" BELORA_JOURNAL="$work/journal.sqlite"
mkdir -p "$BELORA_CONFIG_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp -r examples/yillik-plan "$work/plan"
# The plan names its controllers: they must be in the list.
sed -i 's/^# controllers = .*/controllers = ["Ana Bina"]/' "$BELORA_PLAN"
"$build/tools/belora-cli" controllers add "Ana Bina" "$address" >/dev/null
"$build/tools/belora-cli" plan check >"$work/check.txt" 2>&1 || fail "the example plan does not pass plan check"

start_and_log_in


# "Yıllık Plan" (Ctrl+Y, also on the tool bar and in "Dosya").
xdotool key ctrl+y
win=$(find_window "^Yıllık Plan") || fail "the year plan window never appeared"
xdotool windowfocus --sync "$win"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" -le 1280 ] && [ "$HEIGHT" -le 800 ] || fail "the window (${WIDTH}x$HEIGHT) does not fit 1280x800"

# Ctrl+N on the selection: a rule named $1, "sessiz" (last of the weeks), then Kaydet.
sessiz_rule() {
  xdotool key ctrl+n
  rule=$(find_window "^Yeni Kural$") || fail "the rule dialog never appeared for \"$1\""
  xdotool windowfocus --sync "$rule"
  xdotool type --delay 30 "$1"
  xdotool key alt+h End Return
  wait_for 50 sh -c "! xdotool search --onlyvisible --name '^Yeni Kural$'" || fail "the rule dialog did not close"
  xdotool windowfocus --sync "$win"
  xdotool key ctrl+s
  wait_for 50 grep -q "$1" "$BELORA_PLAN" || fail "Kaydet did not write \"$1\""
}

# The selection typed (Alt+S), then a "sessiz" rule of the range.
xdotool key alt+s
xdotool type --delay 30 "2026-12-07 2026-12-09"
xdotool key Return
sleep 0.3
sessiz_rule "Kar tatili"
"$build/tools/belora-cli" plan show --date 2026-12-06 --days 4 >"$work/show.txt" 2>&1 || fail "plan show refused the saved plan"
for d in 2026-12-07 2026-12-08 2026-12-09; do
  grep -q "^$d .*sessiz *dönem: Kar tatili — 0 zil" "$work/show.txt" || fail "plan show does not make $d sessiz"
done
grep -q "^2026-12-06 .*normal" "$work/show.txt" || fail "plan show changed a date outside the range"
echo "plan window check: a range made sessiz and saved; plan show agrees"

# The mouse: 16 to 18 November dragged (window coordinates of the fixed layout), made
# "sessiz" the same way; a hover over 29 October shows what decides it.
xdotool mousemove --window "$win" 400 180 mousedown 1 mousemove --window "$win" 425 180 mousemove --window "$win" 450 180 mouseup 1
sleep 0.3
sessiz_rule "Sürüklenen"
"$build/tools/belora-cli" plan show --date 2026-11-15 --days 4 >"$work/show.txt" 2>&1 || fail "plan show refused the saved plan"
for d in 2026-11-16 2026-11-17 2026-11-18; do
  grep -q "^$d .*sessiz *dönem: Sürüklenen" "$work/show.txt" || fail "the drag did not make $d sessiz"
done
grep -q "^2026-11-15 .*dönem: Sürüklenen" "$work/show.txt" && fail "the drag reached beyond its dates"
xdotool mousemove --window "$win" 288 205
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root -crop "520x300+$((X + 150))+$((Y + 120))" +repage "$shot_dir/year-plan-hover-xvfb.png"
echo "plan window check: a dragged range made sessiz; the hover photographed ($shot_dir/year-plan-hover-xvfb.png)"

# A date with bells for the photograph: 28 October, the eve of the national holiday.
xdotool key alt+s
xdotool type --delay 30 "2026-10-28"
xdotool key Return
sleep 0.5
photo "$win" "$shot_dir/year-plan-xvfb.png"
echo "plan window check: screenshot saved to $shot_dir/year-plan-xvfb.png"

# "Şimdi Uygula" (F5): the simulator must then hold today's seven days of the plan.
xdotool key F5
applied=false
for _ in $(seq 100); do
  if "$build/tools/belora-cli" history --json >"$work/history.txt" 2>&1 && grep -q '"plan uygulama"' "$work/history.txt"; then
    applied=true
    break
  fi
  sleep 0.2
done
$applied || fail "Şimdi Uygula wrote nothing to the journal"
grep -q '"pencere"' "$work/history.txt" || fail "the journal entry does not name the window"
"$build/tools/belora-cli" plan apply --dry-run >"$work/dry.txt" 2>&1 && grep -q "Ana Bina .* Aynı" "$work/dry.txt" ||
  fail "after Şimdi Uygula the simulator does not hold the plan's week"
sleep 0.5
photo "$win" "$shot_dir/year-plan-apply-xvfb.png"
echo "plan window check: Şimdi Uygula wrote the week and the journal ($shot_dir/year-plan-apply-xvfb.png)"

xdotool key Escape
wait_for 50 sh -c "! xdotool search --onlyvisible --name '^Yıllık Plan'" || fail "Escape did not close the saved plan's window"

# "Geçmiş" (Ctrl+H) must show that write: its action filter is picked by the keyboard ("p"
# for "plan uygulama"), then the rows are copied from the table and read back.
xdotool windowfocus --sync "$main"
xdotool key ctrl+h
history=$(find_window "^Geçmiş$") || fail "Ctrl+H did not open \"Geçmiş\""
xdotool windowfocus --sync "$history"
sleep 0.3
xdotool key Tab
xdotool type --delay 50 "p"
sleep 0.5
xdotool key Tab Tab Tab Tab ctrl+a ctrl+c
sleep 0.3
xclip -o -selection clipboard >"$work/clipboard.txt" 2>/dev/null || true
grep -q $'\tpencere\tAna Bina\t'"$address"$'\tplan uygulama\tBaşarılı\t' "$work/clipboard.txt" ||
  fail "\"Geçmiş\" does not show the window's plan apply"
photo "$history" "$shot_dir/history-plan-xvfb.png"
echo "plan window check: \"Geçmiş\" shows the apply ($shot_dir/history-plan-xvfb.png)"
echo "plan window check: passed"
