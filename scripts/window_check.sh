#!/usr/bin/env bash
# The program in a real X window (Xvfb), started by its own executable against a simulated
# controller: logs in with keystrokes as on a first start, types bells into the grid and
# saves a screenshot of the main window. On the way it adds a controller with its address
# typed in one go, types an end time as HH:MM, has a time that is no time refused by the
# clock dialog, switches a relay of a controller that never answers and photographs its
# marked row, and photographs the delete question and the open dialog (both must speak Turkish). Then it opens "Cihaz Ayarları", lets its search
# find the demo modules, photographs the module list and each visible page, and takes a
# module into the controller list, and photographs the week's print preview. Last it types a
# bell with a one-digit hour and a row the week can not take, photographs that row marked
# after a change of day, and quits: the unsaved-work question is photographed, cancelled,
# then answered with a save. Fails when a window never shows or a step's result is missing.
#   BELORA_BUILD_DIR   build folder holding app/belora and tools/ (default: build)
#   BELORA_SCREENSHOT  where the main window's screenshot goes (default: docs/screenshots/main-xvfb.png)
#   BELORA_SHOT_DIR    where the dialogs' screenshots go (default: docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BELORA_BUILD_DIR:-build}
shot=${BELORA_SCREENSHOT:-docs/screenshots/main-xvfb.png}
shot_dir=${BELORA_SHOT_DIR:-docs/screenshots}

# Only this check needs an X server and X tools, so only it installs them.
scripts/deps.sh xvfb xauth xdotool imagemagick iproute2

# "Cihaz Ayarları" searches by broadcast: as root the whole check moves into a network
# namespace of its own, where only loopback exists. Elsewhere that part is left out.
if [ -z "${BELORA_OWN_NETWORK:-}" ]; then
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    exec env BELORA_OWN_NETWORK=1 unshare -n "$0" "$@"
  fi
  BELORA_OWN_NETWORK=0
fi
if [ "$BELORA_OWN_NETWORK" = 1 ]; then
  ip link set lo up
else
  echo "window check: no network namespace of its own (needs root); the module window is left out"
fi

. scripts/x_session.sh
begin_check "window check" app/belora tools/belora-sim tools/belora-cli tools/belora-modsim
start_xvfb
start_sim

export BELORA_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$BELORA_CONFIG_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$build/tools/belora-cli" controllers add "Simülatör" "$address" >/dev/null
# A controller that never answers: nothing listens on port 1 of loopback.
"$build/tools/belora-cli" controllers add "Sessiz" "127.0.0.1:1" >/dev/null

# The run command's two demo modules, on loopback; the program's adapter list then holds
# only loopback.
if [ "$BELORA_OWN_NETWORK" = 1 ]; then
  "$build/tools/belora-modsim" --listen 127.0.0.1 --ports 5000 \
    --module "generation=901,model=14,firmware=1502,mac=0A:42:4C:00:00:01,ip=192.168.1.201,name=Demo Zil" \
    --module "generation=901,model=14,firmware=1502,mac=02:4C:56:00:00:02,ip=192.168.1.202,name=Demo Yeni" \
    >"$work/modsim.log" 2>&1 &
  modsim_pid=$!
  wait_for 50 grep -q "^listening on " "$work/modsim.log" || fail "the module simulator did not start"
  export BELORA_DEMO_ADAPTER=127.0.0.1
fi

started=$(now_ms)
env -u QT_QPA_PLATFORM "$build/app/belora" >"$work/belora.log" 2>&1 &
app_pid=$!

# First start: user name, password, the password again, Enter.
login=$(find_window "Kontrol Sistemi") || fail "the login window never appeared"
echo "window check: login window after $(($(now_ms) - started)) ms"
type_first_login "$login"
logged_in=$(now_ms)
xdotool key Return

main=$(find_window "Belora 8\.2") || fail "the main window never appeared after the login"
echo "window check: main window $(($(now_ms) - logged_in)) ms after the login"
xdotool windowfocus --sync "$main"
sleep 0.5  # the controller list fills once the window is shown

# Window coordinates: the window has a fixed size and no frame without a window manager.
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

# "Cihaz Ekle" with the address typed in one go, as a user types it: the dots must not
# skip a box. The dialog checks that the controller answers before it is taken.
click 50 38
dialog=$(find_window "Cihaz Bilgisi") || fail "the controller dialog never appeared"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 40 "127.0.0.1"
xdotool key Tab
xdotool type --delay 40 "${address##*:}"
xdotool key Tab
xdotool type --delay 40 "Ek Bina"
xdotool key Return
wait_for 100 sh -c "'$build/tools/belora-cli' controllers list | grep -q 'Ek Bina.*127\.0\.0\.1:${address##*:}'" ||
  fail "the controller typed into the dialog is not in the list as 127.0.0.1:${address##*:}"
echo "window check: an address typed in one go was taken whole"
xdotool windowfocus --sync "$main"
sleep 0.3

click 609 137  # first grid cell
# Typing opens the cell editor; Tab commits and moves on, to the next row after the relay.
# The second end time is typed without seconds.
for bell in "08:30 08:30:10 1" "09:10 09:11 2" "12:00 12:00:30 3"; do
  read -r start finish relay <<<"$bell"
  for cell in "$start" "$finish" "$relay"; do
    xdotool type --delay 40 "$cell"
    xdotool key Tab
  done
done
xdotool key Escape
# Tuesday and back: the day's bells are taken from the grid and shown again, with their count.
click 390 146
sleep 0.3
click 400 132
sleep 0.3

# "Cihaza Yaz" by the keyboard (its place moves with the hint lines): back from the day list
# through the controller list, "Dosyadan Yükle" and "Dosyaya Sakla". Then the simulator must
# hold Monday's bells.
xdotool key --delay 100 shift+Tab shift+Tab shift+Tab shift+Tab space
written=false
for _ in $(seq 40); do
  if "$build/tools/belora-cli" week read "$address" "$work/back.prg" >/dev/null 2>&1 &&
    "$build/tools/belora-cli" week show "$work/back.prg" >"$work/back.txt" 2>&1 &&
    [ "$(grep -cE '^Pazartesi +(08:30(:00)? +08:30:10 +1|09:10(:00)? +09:11:00 +2|12:00(:00)? +12:00:30 +3) *$' "$work/back.txt")" -eq 3 ]; then
    written=true
    break
  fi
  sleep 0.25
done
$written || fail "the bells typed into the grid never reached the simulator"
echo "window check: the simulator holds the bells typed into the grid"
sleep 1.2  # the window stays disabled for half a second after a transfer

eval "$(xdotool getwindowgeometry --shell "$main")"
mkdir -p "$(dirname "$shot")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
echo "window check: screenshot saved to $shot"

# The clock dialog of "Ek Bina" (third row) names its controller. A time that is no time
# (25:61:00) is refused with "Geçersiz saat!" and nothing reaches the controller.
row_y() { echo $((119 + 50 * $1)); }  # middle of a controller row, in window coordinates
click 155 "$(row_y 2)"
clockd=$(find_window "^Cihaz Zamanı$") || fail "the clock dialog never appeared"
xdotool windowfocus --sync "$clockd"
sleep 0.3
"$build/tools/belora-cli" clock get "$address" >"$work/clock-before.txt" 2>&1 || true
xdotool type --delay 40 "01062025"
xdotool key Tab
xdotool type --delay 40 "256100"
photo "$clockd" "$shot_dir/clock-dialog-xvfb.png"
xdotool key Tab Tab space  # past "Cihaz Zamanını Oku" to "Zamanı Cihaza Yaz"
warning=$(find_window "^Uyarı$") || fail "a time that is no time was not refused"
sleep 0.3
photo "$warning" "$shot_dir/clock-bad-time-xvfb.png"
xdotool key Escape
sleep 0.3
"$build/tools/belora-cli" clock get "$address" >"$work/clock-after.txt" 2>&1 || true
! grep -q "01.06.2025" "$work/clock-after.txt" || fail "the refused time still set the controller's clock"
xdotool windowfocus --sync "$clockd"
xdotool key Escape
wait_for 50 sh -c "! xdotool search --onlyvisible --name '^Cihaz Zamanı$'" || fail "Esc did not close the clock dialog"
echo "window check: 25:61:00 refused and nothing written ($shot_dir/clock-dialog-xvfb.png, $shot_dir/clock-bad-time-xvfb.png)"

# R1 of "Sessiz", which never answers: the dot goes back, the row gets a red mark whose
# tool-tip is the reason, and the status bar names the controller.
xdotool windowfocus --sync "$main"
click 50 "$(row_y 1)"  # selected first: a press that changes the selection lets the release pass by
sleep 0.3
click 200 "$(row_y 1)"
sleep 1
xdotool mousemove --window "$main" 21 "$(row_y 1)"
sleep 1.5
photo "$main" "$shot_dir/relay-failed-xvfb.png"
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)]" info:; }
read -r red green <<<"$(pixel "$shot_dir/relay-failed-xvfb.png" 16 "$(row_y 1)")"
[ "$red" -gt 150 ] && [ "$green" -lt 80 ] || fail "the row of the silent controller carries no failure mark"
# R1's dot looks again like R2's, which was never pressed.
[ "$(pixel "$shot_dir/relay-failed-xvfb.png" 197 "$(row_y 1)")" = "$(pixel "$shot_dir/relay-failed-xvfb.png" 227 "$(row_y 1)")" ] ||
  fail "the relay dot of the silent controller stayed on"
echo "window check: the failed relay command went back and was marked ($shot_dir/relay-failed-xvfb.png)"
click 50 "$(row_y 2)"  # "Ek Bina" again
sleep 0.3

# "Tüm Programları Sil" asks first; "Hayır" (Esc) must leave the controller's week alone.
click 28 8
sleep 0.3
click 90 97
question=$(find_window "^Uyarı$") || fail "the delete question never appeared"
sleep 0.3
photo "$question" "$shot_dir/question-xvfb.png"
xdotool key Escape
sleep 0.5
"$build/tools/belora-cli" week read "$address" "$work/kept.prg" >/dev/null 2>&1 &&
  cmp -s "$work/back.prg" "$work/kept.prg" || fail "answering No to the delete question changed the controller's week"
echo "window check: the delete question asked and No kept the week ($shot_dir/question-xvfb.png)"

# "Dosyadan Yükle" through the keyboard from the day list (its place moves with the hint lines).
click 400 132
sleep 0.3
xdotool key --delay 100 shift+Tab shift+Tab space
opener=$(find_window "^Dosyadan Yükle$") || fail "the open dialog never appeared"
sleep 0.5
photo "$opener" "$shot_dir/file-dialog-xvfb.png"
xdotool key Escape
sleep 0.3
echo "window check: the open dialog shown ($shot_dir/file-dialog-xvfb.png)"

# "Cihaz Ayarları" from the tool-bar: it searches by itself, lists the demo modules and shows
# the first one's pages; a click on each page's tab shows it. A double click on the first
# module takes it into the controller list.
if [ "$BELORA_OWN_NETWORK" = 1 ]; then
  xdotool windowfocus --sync "$main"
  click 165 38
  modules=$(find_window "^Cihaz Ayarları$") || fail "the module window never appeared"
  xdotool windowfocus --sync "$modules"
  sleep 4  # the search listens on both port pairs
  photo "$modules" "$shot_dir/modules-xvfb.png"
  echo "window check: the module window after its search ($shot_dir/modules-xvfb.png)"
  for page in ntp:648 firmware:711 ping:775; do
    xdotool mousemove --window "$modules" "${page#*:}" 38 click 1
    sleep 0.5
    photo "$modules" "$shot_dir/modules-${page%:*}-xvfb.png"
  done
  echo "window check: the NTP, Firmware and Ping pages photographed"
  xdotool mousemove --window "$modules" 70 79 click --repeat 2 --delay 80 1
  wait_for 100 sh -c "'$build/tools/belora-cli' controllers list | grep -q '192\.168\.1\.201'" ||
    fail "the module double-clicked in the module window did not join the controller list"
  echo "window check: the first demo module joined the controller list"
  sleep 1.5  # the module window takes a second to close
fi

# "Yazdır…" (Ctrl+P, in the "Dosya" menu) shows the week in the print preview; Esc closes it.
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key ctrl+p
preview=$(find_window "^Baskı Önizleme$") || fail "the print preview never appeared"
sleep 1  # the pages are painted once the preview is up
photo "$preview" "$shot_dir/print-preview-xvfb.png"
xdotool windowfocus --sync "$preview"
xdotool key Escape
wait_for 50 sh -c "! xdotool search --onlyvisible --name '^Baskı Önizleme$'" || fail "Esc did not close the print preview"
echo "window check: the print preview shown and closed ($shot_dir/print-preview-xvfb.png)"

# Monday again (the module taken into the list shows it): below its three bells a bell typed
# with a one-digit hour ("8:45", "850"), then a row the week can not take (ends before it
# starts, relay 20). A change of day and back must bring that row back, marked, with its
# reason as the tool-tip under the mouse and named in the status bar.
xdotool windowfocus --sync "$main"
sleep 0.3
click 609 206  # row 4, start
for cell in "8:45" "850" "1" "12:00" "11:00" "20"; do
  xdotool type --delay 40 "$cell"
  xdotool key Tab
done
xdotool key Escape
click 390 146
sleep 0.3
click 400 132
sleep 0.5
xdotool mousemove --window "$main" 640 229  # over the refused row
sleep 1.5
photo "$main" "$shot_dir/rows-not-taken-xvfb.png"
echo "window check: the refused row kept and marked ($shot_dir/rows-not-taken-xvfb.png)"

# "Çıkış" on the tool-bar closes the window the way an operator does: with that work neither
# written nor saved it asks first. "Vazgeç" (Esc) keeps the window; the second time the
# answer is "Dosyaya Sakla", and the file must hold what the grid showed.
quit_button() {
  xdotool windowfocus --sync "$main"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --window "$main" $((WIDTH - 45)) 38 click 1
}
quit_button
question=$(find_window "^Belora - Röle Kontrol Sistemi$") || fail "closing with unsaved work did not ask first"
sleep 0.3
photo "$question" "$shot_dir/unsaved-question-xvfb.png"
xdotool key Escape
sleep 0.5
xdotool search --onlyvisible --name "Belora 8\.2" >/dev/null || fail "\"Vazgeç\" closed the window"
echo "window check: closing with unsaved work asked, and Vazgeç kept the window ($shot_dir/unsaved-question-xvfb.png)"
quit_button
question=$(find_window "^Belora - Röle Kontrol Sistemi$") || fail "the unsaved-work question did not come again"
sleep 0.3
xdotool mousemove --window "$question" 205 75 click 1  # the second button, "Dosyaya Sakla"
saver=$(find_window "^Dosyaya Sakla$") || fail "\"Dosyaya Sakla\" did not open the save dialog"
xdotool windowfocus --sync "$saver"
sleep 0.3
xdotool type --delay 20 "$work/cikis.zil"
xdotool key Return
# Gone, or only a zombie waiting to be reaped.
gone() { ! [ -e "/proc/$1" ] || grep -q ') Z ' "/proc/$1/stat"; }
if wait_for 100 gone "$app_pid"; then
  wait "$app_pid" 2>/dev/null || true
  app_pid=
else
  echo "window check: the program did not close from its tool-bar; stopping it" >&2
fi
[ -z "$app_pid" ] || fail "the program did not close after saving the unsaved work"
"$build/tools/belora-cli" week show "$work/cikis.zil" >"$work/cikis.txt" 2>&1 || fail "the file saved on closing can not be read"
grep -qE '^Pazartesi +08:45(:00)? +08:50:00 +1 *$' "$work/cikis.txt" || fail "the bell typed as 8:45 / 850 is not in the saved file"
! grep -qE '^Pazartesi +12:00(:00)? +11:00' "$work/cikis.txt" || fail "the refused row became a bell"
echo "window check: \"Dosyaya Sakla\" on closing saved the week, 8:45 taken as 08:45"
echo "window check: passed"
