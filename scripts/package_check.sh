#!/usr/bin/env bash
# The Debian package from end to end: builds it with cpack from a built folder, installs it
# with apt-get, checks the programs' capabilities, starts the installed /usr/bin/belora in a
# real X window (Xvfb) as an ordinary user with a fresh home, logs in as on a first start
# and checks that the settings went to that user's configuration folder and nothing to
# /usr/bin. Then removes and purges the package and checks that its files are gone.
#   $1 or BELORA_BUILD_DIR   a configured and built folder (default: build)
# Needs root, or sudo for apt-get. As root the program runs in a network namespace of its
# own and under the unprivileged user "nobody".
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

fail() {
  echo "package check: FAILED: $*" >&2
  local f
  for f in "${work:-/nonexistent}"/*.log; do
    [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -n 25 "$f"; } >&2
  done
  exit 1
}
say() { echo "package check: $*"; }
. scripts/x_session.sh

# ---- inside the network namespace: the installed program in a window -------------------
# Called as: package_check.sh --start WORK
if [ "${1:-}" = --start ]; then
  work=$2
  if [ "$(id -u)" -eq 0 ]; then ip link set lo up 2>/dev/null || true; fi
  xvfb_pid='' app_pid=''
  stop() {
    local pid
    for pid in $app_pid $xvfb_pid; do
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    done
  }
  trap stop EXIT

  start_xvfb

  # A fresh user: nothing of the caller's environment (BELORA_CONFIG_DIR above all) leaks in.
  home=$work/home
  config=$home/.config
  as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    # Root may write /usr/bin, so only an ordinary user shows where an installed copy writes.
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chown -R 65534:65534 "$home" "$work/runtime"
  fi
  touch "$work/started"
  "${as_user[@]}" env -i HOME="$home" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$work/runtime" \
    DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 /usr/bin/belora >"$work/belora.log" 2>&1 &
  app_pid=$!

  started=$(now_ms)
  login=$(find_window "Kontrol Sistemi") || fail "the installed program's login window never appeared"
  say "login window of /usr/bin/belora after $(($(now_ms) - started)) ms"

  # File capabilities are raised on exec only when the filesystem and the kernel honour them.
  caps=$(sed -n 's/^CapEff:[[:space:]]*//p' "/proc/$app_pid/status")
  (((16#$caps & 16#2400) == 16#2400)) ||
    fail "the running program lacks cap_net_bind_service and cap_net_raw (CapEff $caps)"
  say "the program started by $("${as_user[@]}" id -un) runs with cap_net_bind_service and cap_net_raw"

  written_beside() { find /usr/bin -maxdepth 1 -newer "$work/started" ! -type d; }
  [ -z "$(written_beside)" ] && ! [ -e /usr/bin/Settings.ini ] && ! [ -e /usr/bin/Cihazlar.ini ] ||
    fail "the program wrote beside its executable before the login: $(written_beside | tr '\n' ' ')"

  # First start: user name, password, the password again, Enter. The login writes them.
  type_first_login "$login"
  xdotool key Return
  find_window "Belora 8\.2" >/dev/null || fail "the main window never appeared after the login"
  wait_for 100 grep -q '^Timeout_Value=' "$config/belora/Settings.ini" ||
    fail "no Settings.ini in $config/belora/ after the login (there: $(ls -A "$config/belora" 2>&1))"
  stray=$(written_beside)
  [ -z "$stray" ] || fail "the installed program wrote beside its executable: $stray"
  say "settings written to \$XDG_CONFIG_HOME/belora/ ($(cd "$config/belora" && echo *)), nothing to /usr/bin"

  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  exit 0
fi

# ---- outside: build, install, (start), remove ------------------------------------------
build=${1:-${BELORA_BUILD_DIR:-build}}
begin=$(now_ms)

# apt-get needs the network, so every package comes before the namespace.
scripts/deps.sh dpkg-dev file xvfb xauth xdotool iproute2 systemd

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "needs root or sudo to install the package"
  sudo_cmd=(sudo)
fi
apt() { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build folder (no CPackConfig.cmake)"
for exe in app/belora tools/belora-cli tools/belora-sim tools/belora-modsim; do
  [ -x "$build/$exe" ] || fail "$build/$exe is missing: build belora, belora-cli, belora-sim and belora-modsim with the GUI"
done

work=$(mktemp -d)
chmod 755 "$work"
installed=false
cleanup() {
  if $installed; then
    echo "package check: removing the package after a failure" >&2
    "${sudo_cmd[@]}" dpkg --purge belora >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# -- build
out=$build/package
rm -rf "$out"
t=$(now_ms)
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$work/cpack.log" 2>&1 || fail "cpack could not build the package"
debs=("$out"/belora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single belora_*.deb in $out: ${debs[*]}"
deb=$(realpath "${debs[0]}")
say "built $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) in $(($(now_ms) - t)) ms"

# -- what it holds: the four programs and the data, no test or benchmark program
dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
programs=$(grep '^/usr/bin/.' "$work/contents" | sort | tr '\n' ' ' || true)
[ "$programs" = "/usr/bin/belora /usr/bin/belora-cli /usr/bin/belora-modsim /usr/bin/belora-sim " ] ||
  fail "the package's programs are not exactly the four: $programs"
for f in /usr/share/applications/belora.desktop /usr/share/icons/hicolor/scalable/apps/belora.svg \
  /usr/share/doc/belora/README.md /usr/share/doc/belora/architecture.md \
  /usr/share/doc/belora/examples/okul-haftasi.zil /usr/share/doc/belora/examples/demo-firmware.bin \
  /usr/share/doc/belora/examples/yillik-plan/plan.toml \
  /usr/lib/systemd/system/belora-plan.service /usr/lib/systemd/system/belora-plan.timer; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
outside=$(grep -v -e '^/usr/' -e '^/$' "$work/contents" | head -n 3 | tr '\n' ' ' || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
depends=$(dpkg-deb --field "$deb" Depends)
for d in libcap2-bin qt6-translations-l10n libqt6widgets6 libc6 libsqlite3-0 libical3 libtomlplusplus3; do
  [[ ", $depends," == *", $d"[\ ,]* ]] || fail "the package does not depend on $d (Depends: $depends)"
done
say "holds the four programs, the desktop entry, the icon and the documents; depends on: $depends"

# -- install (a copy left by an earlier run would make apt-get skip the maintainer scripts)
if dpkg-query -W -f='${Status}' belora 2>/dev/null | grep -q "install ok installed"; then
  say "belora is installed already; purging it first"
  apt purge -y -qq belora >"$work/apt-purge-old.log" 2>&1 || fail "could not purge the belora installed before"
fi
t=$(now_ms)
installed=true
apt install -y --no-install-recommends "$deb" >"$work/apt-install.log" 2>&1 || fail "apt-get could not install $deb"
for exe in belora belora-cli belora-sim belora-modsim; do
  [ -x "/usr/bin/$exe" ] || fail "/usr/bin/$exe is missing after the installation"
done
say "installed with apt-get in $(($(now_ms) - t)) ms"
grep -i "could not be given" "$work/apt-install.log" >&2 || true

for exe in /usr/bin/belora /usr/bin/belora-cli; do
  caps=$(getcap "$exe")
  [[ $caps == *cap_net_bind_service* && $caps == *cap_net_raw* && $caps == *ep* ]] ||
    fail "$exe lacks its capabilities after the installation (getcap: '${caps:-nothing}')"
done
say "getcap: $(getcap /usr/bin/belora /usr/bin/belora-cli | tr '\n' ';')"

# -- the plan service: its units, its user and folders, its command as that user
systemd-analyze verify /usr/lib/systemd/system/belora-plan.service /usr/lib/systemd/system/belora-plan.timer \
  >"$work/systemd-verify.log" 2>&1 || fail "systemd-analyze verify refused the plan units: $(cat "$work/systemd-verify.log")"
getent passwd belora >/dev/null || fail "the package made no system user belora"
[ "$(stat -c %U "/var/lib/belora")" = belora ] || fail "/var/lib/belora is missing or not the service user's"
[ -d /etc/belora ] || fail "/etc/belora is missing"
setpriv --reuid=belora --regid=belora --clear-groups env -i BELORA_CONFIG_DIR=/etc/belora \
  BELORA_PLAN=/usr/share/doc/belora/examples/yillik-plan/plan.toml BELORA_JOURNAL=/var/lib/belora/journal.sqlite \
  /usr/bin/belora-cli plan check >"$work/plan-check.log" 2>&1 ||
  fail "belora-cli plan check as the service user failed: $(cat "$work/plan-check.log")"
say "plan units verified; user belora, /etc/belora, /var/lib/belora; as belora: $(cat "$work/plan-check.log")"

# -- start, in a network namespace of its own as root
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  unshare -n "$root/scripts/package_check.sh" --start "$work" || exit 1
else
  say "no network namespace of its own (needs root); the program runs on this machine's network"
  "$root/scripts/package_check.sh" --start "$work" || exit 1
fi

# -- remove, then purge
apt remove -y -qq belora >"$work/apt-remove.log" 2>&1 || fail "apt-get remove belora failed"
for f in /usr/bin/belora /usr/bin/belora-cli /usr/bin/belora-sim /usr/bin/belora-modsim \
  /usr/share/applications/belora.desktop /usr/share/icons/hicolor/scalable/apps/belora.svg \
  /usr/share/doc/belora; do
  ! [ -e "$f" ] || fail "$f is still there after apt-get remove"
done
# Without configuration files the removal is already complete and dpkg forgets the package.
if dpkg-query -W belora >/dev/null 2>&1; then
  apt purge -y -qq belora >"$work/apt-purge.log" 2>&1 || fail "apt-get purge belora failed"
else
  say "the removal left nothing to purge"
fi
installed=false
left=$(dpkg-query -W -f='${db:Status-Status}' belora 2>/dev/null || true)
[ -z "$left" ] || [ "$left" = not-installed ] || fail "dpkg still lists belora after the purge ($left)"
! [ -e /usr/bin/Settings.ini ] && ! [ -e /usr/bin/Cihazlar.ini ] || fail "settings files are left in /usr/bin"
say "removed and purged: no program, desktop entry, icon or document left"
say "passed in $(($(now_ms) - begin)) ms"
