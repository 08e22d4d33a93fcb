# Shared by the checks that drive the program in a real X window; sourced, not run.
# The caller defines fail() and $work (a scratch folder).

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
