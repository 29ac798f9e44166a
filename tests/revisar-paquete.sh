#!/bin/bash
# Builds the station's package from a build folder and checks what it holds.
#   tests/revisar-paquete.sh BUILD_DIR
set -eu
build=$1
salida=$(mktemp -d)
trap 'rm -rf "$salida"' EXIT
falla() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$salida" >"$salida/cpack.log" 2>&1 \
    || { cat "$salida/cpack.log" >&2; falla "cpack"; }
deb=$(ls "$salida"/*.deb)
contenido=$(dpkg-deb -c "$deb")
info=$(dpkg-deb -I "$deb")

# Each expected path and, for links, where it points.
for esperado in \
    './usr/lib/facturacion/Vantero' './usr/lib/facturacion/Marquel' \
    './usr/bin/vantero -> ../lib/facturacion/Vantero' './usr/bin/marquel -> ../lib/facturacion/Marquel' \
    './usr/lib/facturacion/firebird/firebird.conf' './usr/lib/facturacion/firebird/databases.conf' \
    './usr/lib/facturacion/firebird/intl/libfbintl.so' './usr/lib/facturacion/firebird/intl/fbintl.conf' \
    './usr/lib/facturacion/firebird/plugins -> /usr/lib/' \
    './usr/lib/facturacion/firebird/lock -> /var/lib/facturacion/firebird-lock' \
    './usr/sbin/facturacion-crear-base' './usr/share/facturacion/scripts/crear-base.sh' \
    './usr/share/facturacion/scripts/migrar-numeros.sh' \
    './usr/share/facturacion/db/esquema.sql' './usr/share/facturacion/db/demo.sql' \
    './usr/share/facturacion/db/numeros-emitidos.sql' \
    './usr/share/applications/vantero.desktop' './usr/share/applications/marquel.desktop' \
    './usr/share/icons/hicolor/scalable/apps/vantero.svg' './usr/share/icons/hicolor/scalable/apps/marquel.svg'; do
    grep -qF -- " $esperado" <<<"$contenido" || falla "missing $esperado"
done
# Nothing of the build's own runs, nothing in the machine's folder.
! grep -qE '/firebird/lock/|\.fdb|/var/' <<<"$(awk '{print $6}' <<<"$contenido")" || falla "build leftovers"
# Programs executable, nothing writable by others.
grep -E ' \./usr/lib/facturacion/(Vantero|Marquel)$' <<<"$contenido" | grep -qv '^-rwxr-xr-x' && falla "program mode"
awk '$1 !~ /^l/ && substr($1,9,1) == "w"' <<<"$contenido" | grep -q . && falla "world-writable file"

for dependencia in libqt6widgets6 libqt6sql6-ibase libqt6printsupport6 qt6-qpa-plugins libfbclient2 \
    firebird3.0-server-core firebird3.0-utils libcups2; do
    grep -E '^ Depends:' <<<"$info" | grep -qw -- "$dependencia" || falla "no dependency on $dependencia"
done
grep -q 'postinst' <<<"$info" || falla "no postinst"

# The alias, the menu entry, and the folder made for the operators' group.
dpkg-deb -x "$deb" "$salida/raiz"
dpkg-deb -e "$deb" "$salida/control"
grep -qx 'distribuidora = /var/lib/facturacion/distribuidora.fdb' \
    "$salida/raiz/usr/lib/facturacion/firebird/databases.conf" || falla "alias"
# The database creator runs what the package holds, on the package's Firebird root.
creador=$salida/raiz/usr/sbin/facturacion-crear-base
grep -qx 'export FIREBIRD=/usr/lib/facturacion/firebird' "$creador" || falla "creator's Firebird root"
grep -q '^/usr/share/facturacion/scripts/crear-base.sh ' "$creador" || falla "creator's script"
grep -qx 'Exec=vantero' "$salida/raiz/usr/share/applications/vantero.desktop" || falla "menu entry"
grep -qx 'Icon=vantero' "$salida/raiz/usr/share/applications/vantero.desktop" || falla "menu icon"
grep -q 'install -d -m 2775 -o root -g "$grupo" "$carpeta"' "$salida/control/postinst" || falla "settings folder"
grep -qx 'grupo=facturacion' "$salida/control/postinst" || falla "operators' group"
echo "package $(basename "$deb") checked"
