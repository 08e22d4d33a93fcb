# Shared by the checks that drive the program in a real X window; sourced, not run.
# The caller defines fail() and $work (a scratch folder), or calls begin_check for both.

now_ms() { date +%s%3N; }

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
  local tries=$1
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Prints the id of the first visible window whose name matches $1, waiting up to 20 s.
find_window() {
  local until=$(($(now_ms) + 20000)) id
  while [ "$(now_ms)" -lt "$until" ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# The login window $1 at the first start: user name, password, the password again (the
# caller presses Enter, so it can note the time first).
type_first_login() {
  xdotool windowfocus --sync "$1"
  xdotool type --delay 30 "operator"
  xdotool key Tab
  xdotool type --delay 30 "zil2024"
  xdotool key Tab
  xdotool type --delay 30 "zil2024"
}

# Starts Xvfb on a display it picks itself (it writes the number to the given descriptor);
# sets xvfb_pid and exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  wait_for 50 xdotool getdisplaygeometry || fail "no X server on $DISPLAY"
}

# What the window checks share before their first window: $1 names the check in its
# messages, the rest are the programs it needs under $build. Makes $work, removed on exit
# with every process the check started ($app_pid, $modsim_pid, $sim_pid, $xvfb_pid), and
# defines fail(), which shows the end of every log and text in $work.
begin_check() {
  check_name=$1
  shift
  local exe
  for exe in "$@"; do
    [ -x "$build/$exe" ] || { echo "$check_name: $build/$exe is missing (build with the GUI)" >&2; exit 1; }
  done
  work=$(mktemp -d)
  xvfb_pid='' sim_pid='' modsim_pid='' app_pid=''
  trap end_check EXIT
  fail() {
    echo "$check_name: $*" >&2
    local f
    for f in "$work"/*.log "$work"/*.txt; do
      [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -n 20 "$f"; } >&2
    done
    exit 1
  }
}

end_check() {
  local pid
  for pid in $app_pid $modsim_pid $sim_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}

# A simulated controller on loopback keeping its days in $work/sim.state; sets $address.
start_sim() {
  "$build/tools/belora-sim" --listen 127.0.0.1:0 --state "$work/sim.state" >"$work/sim.log" 2>&1 &
  sim_pid=$!
  wait_for 50 grep -q "^listening on " "$work/sim.log" || fail "the simulator did not start"
  address=$(sed -n '1s/^listening on //p' "$work/sim.log")
}

# The program started as an operator starts it and logged in at its first start; sets $main
# to its main window, focused.
start_and_log_in() {
  env -u QT_QPA_PLATFORM "$build/app/belora" >"$work/belora.log" 2>&1 &
  app_pid=$!
  local login
  login=$(find_window "Kontrol Sistemi") || fail "the login window never appeared"
  type_first_login "$login"
  xdotool key Return
  main=$(find_window "Belora 8\.2") || fail "the main window never appeared after the login"
  xdotool windowfocus --sync "$main"
  sleep 0.5
}

# Window $1 as the screen shows it, saved to the file $2.
photo() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$1")
  eval "$geometry"
  mkdir -p "$(dirname "$2")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}
