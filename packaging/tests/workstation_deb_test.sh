#!/usr/bin/env bash
# Builds the Debian packages from this build folder with CPack, unpacks the
# workstation package into a temporary root (dpkg -x) and checks what it
# installs; checks the server package's unit, man page and scripts likewise.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
fail() { echo "FAILED: $*"; exit 1; }

deb="$(ls "$work"/out/kovra_*.deb)"
[ "$(dpkg-deb -f "$deb" Package)" = kovra ] || fail "workstation package name"
dpkg-deb -f "$deb" Depends | grep -q 'qt6-translations-l10n' ||
    fail "the workstation does not depend on Qt's translations"
mkdir "$work/root"
dpkg -x "$deb" "$work/root"
for program in Kovra KovraLauncher Renovel kovra-cli; do
    [ -x "$work/root/opt/kovra/$program" ] || fail "/opt/kovra/$program missing or not executable"
done
entry="$work/root/usr/share/applications/kovra.desktop"
[ -f "$entry" ] || fail "applications-menu entry missing"
grep -qx 'Exec=/opt/kovra/KovraLauncher' "$entry" || fail "menu entry does not start the launcher"
grep -qx 'Icon=kovra' "$entry" || fail "menu entry icon"
[ -f "$work/root/usr/share/icons/hicolor/scalable/apps/kovra.svg" ] || fail "icon missing"
[ ! -e "$work/root/usr/bin/kovra-dataserver" ] || fail "the server is not a workstation program"
# Every program finds its libraries on this system.
for program in "$work"/root/opt/kovra/*; do
    if ldd "$program" | grep -q 'not found'; then fail "$program misses a library"; fi
done

server="$(ls "$work"/out/kovra-dataserver_*.deb)"
mkdir "$work/server"
dpkg -x "$server" "$work/server"
[ -x "$work/server/usr/bin/kovra-dataserver" ] || fail "server program missing"
unit="$work/server/usr/lib/systemd/system/kovra-dataserver.service"
grep -qx 'User=kovra' "$unit" || fail "the service does not run as its own user"
grep -q '^ExecStart=/usr/bin/kovra-dataserver serve ' "$unit" || fail "service command"
[ -f "$work/server/usr/share/man/man8/kovra-dataserver.8" ] || fail "man page missing"
[ -f "$work/server/etc/default/kovra-dataserver" ] || fail "office setting missing"
dpkg-deb -e "$server" "$work/control"
[ -x "$work/control/postinst" ] || fail "postinst missing"
echo "packages ok: $(basename "$deb") $(basename "$server")"
