#!/usr/bin/env bash
# make_update_package.sh PROGRAMS_FOLDER OUT_FOLDER [SIX]
# Makes the update package Renovel reads for Kovra (program 7, code "kovra"):
# a ZIP of the programs' folder named kovra_<six characters>.exe, and the
# page index.htm that names it, with the version date and its SHA-256, one tag
# a line:
#   <TD ID="KOVRAATUALIZACAO">dd/mm/yyyy - hh:mm</TD>
#   <A HREF="kovra_<six>.exe">
#   <TD ID="KOVRAATUALIZACAOSHA256"><64 hex digits></TD>
# SIX defaults to the first six characters of the commit, else the time.
set -euo pipefail
programs="$(cd "$1" && pwd)"
out="$2"
six="${3:-$(git rev-parse HEAD 2>/dev/null | cut -c1-6 || true)}"
[ -n "$six" ] || six="$(date +%H%M%S)"
if [ "${#six}" -ne 6 ]; then
    echo "make_update_package: the package name needs exactly six characters, got '$six'" >&2
    exit 1
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"
package="kovra_$six.exe"
rm -f "$out/$package"
(cd "$programs" && zip -q -X -r "$out/$package" .)
sum="$(sha256sum "$out/$package" | cut -d' ' -f1)"
published="$(date +'%d/%m/%Y - %H:%M')"
printf '%s\r\n' \
    '<HTML><HEAD><TITLE>Atualizacoes</TITLE></HEAD><BODY><TABLE>' \
    "<TR><TD>Kovra</TD><TD ID=\"KOVRAATUALIZACAO\">$published</TD></TR>" \
    "<TR><TD><A HREF=\"$package\">$package</A></TD></TR>" \
    "<TR><TD ID=\"KOVRAATUALIZACAOSHA256\">$sum</TD></TR>" \
    '</TABLE></BODY></HTML>' >"$out/index.htm"
echo "$out/$package"
