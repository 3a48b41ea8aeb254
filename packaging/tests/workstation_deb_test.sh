#!/usr/bin/env bash
# Builds the Debian packages from this build folder with CPack (as
# scripts/package does), unpacks each into a temporary root (dpkg -x) and
# checks what it installs and declares, then runs lintian, which must report
# no error.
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
    [ -x "$work/root/usr/lib/kovra/$program" ] || fail "/usr/lib/kovra/$program missing or not executable"
done
entry="$work/root/usr/share/applications/kovra.desktop"
[ -f "$entry" ] || fail "applications-menu entry missing"
grep -qx 'Exec=/usr/lib/kovra/KovraLauncher' "$entry" || fail "menu entry does not start the launcher"
grep -qx 'Icon=kovra' "$entry" || fail "menu entry icon"
[ -f "$work/root/usr/share/icons/hicolor/scalable/apps/kovra.svg" ] || fail "icon missing"
[ ! -e "$work/root/usr/bin/kovra-dataserver" ] || fail "the server is not a workstation program"
[ "$(readlink -f "$work/root/usr/bin/kovra-cli")" = "$(readlink -f "$work/root/usr/lib/kovra/kovra-cli")" ] || fail "kovra-cli not on PATH"
[ -f "$work/root/usr/share/man/man1/kovra-cli.1.gz" ] || fail "kovra-cli man page missing"
[ -f "$work/root/usr/share/doc/kovra/copyright" ] || fail "workstation copyright missing"
grep -q "Font Awesome" "$work/root/usr/share/doc/kovra/THIRD-PARTY-NOTICES.txt" ||
    fail "third-party notices missing"
# Qt loads its platform plugins at run time: no library dependency brings them.
dpkg-deb -f "$deb" Depends | grep -q 'qt6-qpa-plugins' || fail "qt6-qpa-plugins not a dependency"
# Every program finds its libraries on this system.
for program in "$work"/root/usr/lib/kovra/*; do
    if ldd "$program" | grep -q 'not found'; then fail "$program misses a library"; fi
done

server="$(ls "$work"/out/kovra-dataserver_*.deb)"
mkdir "$work/server"
dpkg -x "$server" "$work/server"
[ -x "$work/server/usr/bin/kovra-dataserver" ] || fail "server program missing"
unit="$work/server/usr/lib/systemd/system/kovra-dataserver.service"
grep -qx 'User=kovra' "$unit" || fail "the service does not run as its own user"
grep -q '^ExecStart=/usr/bin/kovra-dataserver serve ' "$unit" || fail "service command"
grep -qx 'AmbientCapabilities=CAP_NET_BIND_SERVICE' "$unit" || fail "the service cannot bind port 499"
[ -f "$work/server/usr/share/man/man8/kovra-dataserver.8.gz" ] || fail "man page missing"
zcat "$work/server/usr/share/man/man8/kovra-dataserver.8.gz" | grep -q 'CHECK_ACCESS' ||
    fail "man page without CHECK_ACCESS"
[ -f "$work/server/usr/share/doc/kovra-dataserver/copyright" ] || fail "server copyright missing"
[ -f "$work/server/etc/default/kovra-dataserver" ] || fail "office setting missing"
dpkg-deb -e "$server" "$work/control"
[ -x "$work/control/postinst" ] || fail "postinst missing"
grep -qx /etc/default/kovra-dataserver "$work/control/conffiles" ||
    fail "/etc/default/kovra-dataserver is not a conffile"
grep -q 'kovra-dataserver fingerprint' "$work/control/postinst" ||
    fail "postinst does not tell how to print the fingerprint again"
if ! lintian --fail-on error --no-tag-display-limit "$deb" "$server" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
    fail "lintian reports errors"
fi
echo "packages ok: $(basename "$deb") $(basename "$server")"
