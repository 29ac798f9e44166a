#!/bin/bash
# Installs the station's package into a clean Debian root and starts both programs
# there as two operators at once, as root (refused) and after an upgrade. Needs root,
# a root made with debootstrap and the network to Debian's archive; not part of ctest.
#
#   debootstrap --variant=minbase bookworm RAIZ http://deb.debian.org/debian
#   tests/probar-instalacion.sh RAIZ PAQUETE.deb [PAQUETE_POSTERIOR.deb]
set -eu
raiz=$(cd "$1" && pwd)
deb=$2
posterior=${3:-}
falla() { echo "FAIL: $*" >&2; exit 1; }
en_raiz() { chroot "$raiz" "$@"; }
# A program of the station as an operator, without a display; bounded. "exec": run in
# the background, its process id is the one timeout passes a signal on from.
como() {
    local usuario=$1
    shift
    exec chroot "$raiz" setpriv --reuid="$usuario" --regid="$usuario" --init-groups \
        env HOME=/tmp QT_QPA_PLATFORM=offscreen timeout 60 "$@"
}

mountpoint -q "$raiz/proc" || mount -t proc proc "$raiz/proc"
trap 'umount "$raiz/proc" 2>/dev/null || true' EXIT
cp /etc/resolv.conf "$raiz/etc/resolv.conf"
cp "$deb" "$raiz/tmp/"
en_raiz apt-get update -q >/dev/null
en_raiz env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")"

en_raiz dpkg-query -W -f='${Version}\n' facturacion
en_raiz stat -c '%A %U:%G %n' /run/facturacion /var/lib/facturacion /etc/facturacion/Credenciales.ini
[ "$(en_raiz stat -c '%a %U:%G' /run/facturacion)" = "2770 root:facturacion" ] || falla "lock folder"
[ "$(en_raiz stat -c '%a %U:%G' /etc/facturacion/Credenciales.ini)" = "640 root:facturacion" ] || falla "credentials"
# The authorizer service: its own user and folder, and its unit installed but not enabled.
en_raiz id facturacion-autorizador >/dev/null || falla "authorizer's user"
[ "$(en_raiz stat -c '%a %U' /etc/facturacion/autorizador)" = "700 facturacion-autorizador" ] \
    || falla "authorizer's folder"
[ ! -e "$raiz/etc/systemd/system/multi-user.target.wants/facturacion-autorizador.service" ] \
    || falla "authorizer enabled by the installation"
cmp "$raiz/usr/lib/facturacion/firebird/intl/libfbintl.so" \
    "$raiz"/usr/lib/*/firebird/3.0/intl/libfbintl.so || falla "character-set module"

for operador in cajera1 cajera2; do
    en_raiz id "$operador" >/dev/null 2>&1 || en_raiz useradd -m "$operador"
    en_raiz usermod -a -G facturacion "$operador"
done
en_raiz facturacion-crear-base --demo --reemplazar

# As root: refused, with its reason, and no lock file of another group left behind.
set +e
salida=$(en_raiz env QT_QPA_PLATFORM=offscreen timeout 10 vantero 2>&1)
set -e
grep -q 'no se inician como root' <<<"$salida" || falla "root was not refused: $salida"
echo "root: $salida"
! en_raiz find /run/facturacion -mindepth 1 ! -group facturacion | grep -q . || falla "root left lock files"

# Two operators at once: Vantero stays open while Marquel starts, reads the database
# and paints its window; then Vantero is told to end, as at logout (timeout passes the
# signal on).
(como cajera1 vantero) >"$raiz/tmp/vantero.log" 2>&1 &
vantero=$!
for _ in $(seq 100); do
    [ -n "$(ls -A "$raiz/run/facturacion")" ] && break
    sleep 0.2
done
(como cajera2 env FACTURACION_MEDIR_ARRANQUE=1 marquel) || falla "Marquel as cajera2"
# A signal before its window is up ends it at once with failure: give it the time.
sleep 10
kill -TERM "$vantero"
wait "$vantero" || falla "Vantero as cajera1: $(cat "$raiz/tmp/vantero.log")"
en_raiz ls -l /run/facturacion
! en_raiz find /run/facturacion -mindepth 1 ! -group facturacion | grep -q . || falla "lock file of another group"

if [ -n "$posterior" ]; then
    echo '; cambiado en la estacion' >>"$raiz/etc/facturacion/Inicial.Ini"
    cp "$posterior" "$raiz/tmp/"
    en_raiz env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$posterior")"
    grep -qx '; cambiado en la estacion' "$raiz/etc/facturacion/Inicial.Ini" || falla "settings lost on upgrade"
    (como cajera2 env FACTURACION_MEDIR_ARRANQUE=1 vantero) || falla "Vantero after the upgrade"
fi
echo "installation checked"
