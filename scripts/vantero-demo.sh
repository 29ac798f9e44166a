#!/bin/bash
# One command for a fresh machine: installs what is missing, builds, creates the
# embedded demo database when absent and starts Vantero on it.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh"
bin=$raiz/build/bin
export FIREBIRD=$bin/firebird FIREBIRD_LOCK=$bin/firebird/lock
base=$bin/distribuidora.fdb
[ -f "$base" ] || "$raiz/scripts/crear-base.sh" "$base" --demo
# Inicial.Ini lives next to the programs; point it at the demo database once.
[ -f "$bin/Inicial.Ini" ] || printf '[Servidor]\r\nMonitor=0\r\nHost=\r\nBase=%s\r\n' "$base" > "$bin/Inicial.Ini"
# Per-machine folder of the printer assignment, shared by both programs: the
# operators' group may write in it, nobody else (setgid keeps new files in the group).
carpeta=/var/lib/facturacion
grupo=facturacion
if [ ! -d "$carpeta" ]; then
    sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
    getent group "$grupo" >/dev/null || $sudo groupadd --system "$grupo"
    $sudo install -d -m 2775 -o root -g "$grupo" "$carpeta"
    # The user starting the demo joins the operators (it counts from the next login).
    [ "$(id -u)" -eq 0 ] || $sudo usermod -a -G "$grupo" "$(id -un)"
fi
exec "$bin/Vantero"
