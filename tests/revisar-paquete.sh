#!/bin/bash
# Builds the station's package from a build folder and checks what it holds.
#   tests/revisar-paquete.sh BUILD_DIR
set -eu
build=$1
fuentes=$(cd "$(dirname "$0")/.." && pwd)
salida=$(mktemp -d)
trap 'rm -rf "$salida"' EXIT
falla() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$salida" >"$salida/cpack.log" 2>&1 \
    || { cat "$salida/cpack.log" >&2; falla "cpack"; }
deb=$(ls "$salida"/*.deb)
contenido=$(dpkg-deb -c "$deb")
info=$(dpkg-deb -I "$deb")
rutas=$(awk '{print $6}' <<<"$contenido")

# Each expected path and, for links, where it points.
for esperado in \
    './usr/lib/facturacion/Vantero' './usr/lib/facturacion/Marquel' './usr/lib/facturacion/Autorizador' \
    './usr/lib/systemd/system/facturacion-autorizador.service' './usr/share/facturacion/db/autorizador.sql' \
    './usr/bin/vantero -> ../lib/facturacion/Vantero' './usr/bin/marquel -> ../lib/facturacion/Marquel' \
    './usr/lib/facturacion/firebird/firebird.conf -> /etc/facturacion/firebird.conf' \
    './usr/lib/facturacion/firebird/databases.conf -> /etc/facturacion/databases.conf' \
    './usr/lib/facturacion/firebird/lock -> /run/facturacion' \
    './usr/lib/facturacion/firebird/firebird.log -> /var/lib/facturacion/firebird.log' \
    './usr/lib/facturacion/firebird/plugins -> /usr/lib/' './usr/lib/facturacion/firebird/intl/' \
    './etc/facturacion/Inicial.Ini' './etc/facturacion/Credenciales.ini' \
    './etc/facturacion/firebird.conf' './etc/facturacion/databases.conf' \
    './usr/lib/tmpfiles.d/facturacion.conf' \
    './usr/sbin/facturacion-crear-base' './usr/share/facturacion/scripts/crear-base.sh' \
    './usr/share/facturacion/scripts/migrar-numeros.sh' \
    './usr/share/facturacion/db/esquema.sql' './usr/share/facturacion/db/demo.sql' \
    './usr/share/facturacion/db/numeros-emitidos.sql' \
    './usr/share/applications/vantero.desktop' './usr/share/applications/marquel.desktop' \
    './usr/share/icons/hicolor/scalable/apps/vantero.svg' './usr/share/icons/hicolor/scalable/apps/marquel.svg' \
    './usr/share/man/man1/vantero.1.gz' './usr/share/man/man1/marquel.1.gz' \
    './usr/share/man/man8/facturacion-crear-base.8.gz' \
    './usr/share/doc/facturacion/copyright' './usr/share/doc/facturacion/changelog.gz'; do
    grep -qF -- " $esperado" <<<"$contenido" || falla "missing $esperado"
done
# Nothing of the build's own runs, nothing in the machine's folders, no copy of the
# build machine's character-set module (postinst copies the system's).
! grep -qE '/firebird/lock/|\.fdb|^\./var/|^\./run/|intl/.' <<<"$rutas" || falla "build leftovers"
# Programs executable, nothing writable by others, the credentials for the group only.
grep -E ' \./usr/lib/facturacion/(Vantero|Marquel|Autorizador)$' <<<"$contenido" | grep -qv '^-rwxr-xr-x' && falla "program mode"
awk '$1 !~ /^l/ && substr($1,9,1) == "w"' <<<"$contenido" | grep -q . && falla "world-writable file"
grep -E ' \./etc/facturacion/Credenciales.ini$' <<<"$contenido" | grep -q '^-rw-r----- ' || falla "credentials mode"

for dependencia in libqt6widgets6 libqt6sql6-ibase libqt6printsupport6 qt6-qpa-plugins libfbclient2 \
    firebird3.0-server-core firebird3.0-common firebird3.0-utils libcups2; do
    grep -E '^ Depends:' <<<"$info" | grep -qw -- "$dependencia" || falla "no dependency on $dependencia"
done
grep -E '^ Recommends:' <<<"$info" | grep -qw cups || falla "no recommendation of cups"
for control in postinst prerm postrm triggers conffiles; do
    grep -qw "$control" <<<"$info" || falla "no $control"
done

# The version is the sources' own, not a fixed one: BASE+gitN.gHASH, N the commits up to
# HASH, so that a later commit installs over it.
version=$(dpkg-deb -f "$deb" Version)
base=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
if [ -n "${FACTURACION_VERSION:-}" ]; then
    [ "$version" = "$FACTURACION_VERSION" ] || falla "version $version"
elif git -C "$fuentes" rev-parse --git-dir >/dev/null 2>&1; then
    [[ $version =~ ^[0-9.]+\+git([0-9]+)\.g([0-9a-f]{7})$ ]] || falla "version $version not from git"
    [ "${BASH_REMATCH[1]}" = "$(git -C "$fuentes" rev-list --count "${BASH_REMATCH[2]}")" ] \
        || falla "version $version: not the commits up to ${BASH_REMATCH[2]}"
else
    [ "$version" = "$base" ] || falla "version $version"
fi

dpkg-deb -x "$deb" "$salida/raiz"
dpkg-deb -e "$deb" "$salida/control"
raiz=$salida/raiz

# Settings are conffiles under /etc/facturacion, and only those.
diff <(sort "$salida/control/conffiles") <(printf '%s\n' /etc/facturacion/Credenciales.ini \
    /etc/facturacion/Inicial.Ini /etc/facturacion/databases.conf /etc/facturacion/firebird.conf) \
    || falla "conffiles"
grep -qx 'ServerMode = SuperClassic' "$raiz/etc/facturacion/firebird.conf" || falla "engine configuration"
grep -qx 'distribuidora = /var/lib/facturacion/distribuidora.fdb' "$raiz/etc/facturacion/databases.conf" \
    || falla "alias"
grep -qx 'Base=distribuidora' "$raiz/etc/facturacion/Inicial.Ini" || falla "Inicial.Ini"
! grep -qE '^(Usuario|Clave)=' "$raiz/etc/facturacion/Credenciales.ini" || falla "credentials shipped"

# The lock folder: on /run, for the operators' group, made at boot and by postinst.
grep -qx 'd /run/facturacion 2770 root facturacion -' "$raiz/usr/lib/tmpfiles.d/facturacion.conf" \
    || falla "lock folder"
grep -qF 'systemd-tmpfiles --create facturacion.conf' "$salida/control/postinst" || falla "lock folder made"
grep -qF 'dpkg-statoverride --update --add root "$grupo" 0640 "$etc/Credenciales.ini"' \
    "$salida/control/postinst" || falla "credentials' owner"
grep -qE '^interest-noawait /usr/lib/[^/]+/firebird/3.0/intl$' "$salida/control/triggers" || falla "trigger"

# The authorizer's unit: its own user, hardened, and disabled: nothing in the package
# or its scripts enables or starts it.
unidad=$raiz/usr/lib/systemd/system/facturacion-autorizador.service
grep -qx 'User=facturacion-autorizador' "$unidad" || falla "authorizer's user"
grep -qx 'ExecStart=/usr/lib/facturacion/Autorizador --carpeta /etc/facturacion/autorizador' "$unidad" \
    || falla "authorizer's command"
for opcion in NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes CapabilityBoundingSet= \
    UMask=0077 'RestartPreventExitStatus=2 3'; do
    grep -qx -- "$opcion" "$unidad" || falla "authorizer's unit lacks $opcion"
done
grep -qx 'WantedBy=multi-user.target' "$unidad" || falla "authorizer's unit cannot be enabled"
! grep -q '\.wants/' <<<"$rutas" || falla "authorizer's unit shipped enabled"
! grep -qE 'systemctl (enable|start|restart)|deb-systemd-helper enable|deb-systemd-invoke' \
    "$salida/control/postinst" || falla "postinst enables or starts the authorizer"
grep -qF 'useradd --system --user-group' "$salida/control/postinst" || falla "authorizer's user made"
grep -qF 'install -d -m 0700 -o "$autorizador" -g "$autorizador" "$carpeta_autorizador"' \
    "$salida/control/postinst" || falla "authorizer's folder"

# The changelog starts with this version; the manual pages are whole.
[ "$(zcat "$raiz/usr/share/doc/facturacion/changelog.gz" | head -1)" = \
    "facturacion ($version) stable; urgency=medium" ] || falla "changelog"
for pagina in man1/vantero.1 man1/marquel.1 man8/facturacion-crear-base.8; do
    zcat "$raiz/usr/share/man/$pagina.gz" | grep -q '^\.SH NOMBRE' || falla "manual page $pagina"
done

# The database creator runs what the package holds, on the package's Firebird root.
creador=$raiz/usr/sbin/facturacion-crear-base
grep -qx 'export FIREBIRD=/usr/lib/facturacion/firebird' "$creador" || falla "creator's Firebird root"
grep -q '^/usr/share/facturacion/scripts/crear-base.sh ' "$creador" || falla "creator's script"
grep -qx 'Exec=vantero' "$raiz/usr/share/applications/vantero.desktop" || falla "menu entry"
grep -qx 'Icon=vantero' "$raiz/usr/share/applications/vantero.desktop" || falla "menu icon"
grep -q 'install -d -m 2775 -o root -g "$grupo" "$carpeta"' "$salida/control/postinst" || falla "settings folder"
grep -qx 'grupo=facturacion' "$salida/control/postinst" || falla "operators' group"

# Hardening: position-independent, bound at load and read-only after relocation, and
# the C library's checked functions where the sources call the plain ones.
for programa in Vantero Marquel Autorizador; do
    binario=$raiz/usr/lib/facturacion/$programa
    readelf -h "$binario" | grep -qE 'Type: +DYN' || falla "$programa is not position-independent"
    readelf -d "$binario" | grep -qE 'FLAGS.*(BIND_NOW| NOW)' || falla "$programa is not bound at load"
    readelf -lW "$binario" | grep -q GNU_RELRO || falla "$programa has no read-only relocations"
    readelf --dyn-syms -W "$binario" | grep -qE '__[a-z_]+_chk(@|$)' || falla "$programa is not fortified"
    if command -v hardening-check >/dev/null; then
        hardening-check "$binario" >&2 || falla "hardening-check $programa"
    fi
done
echo "package $(basename "$deb") checked"
