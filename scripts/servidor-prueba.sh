#!/bin/bash
# A Firebird 3 server of our own for several stations on one machine: loopback only,
# its own port, folder, lock folder and security database, a database user that is
# not SYSDBA, and the database made from db/. The suite uses it; an administrator
# can read in it what a real server needs (see README).
#
#   servidor-prueba.sh iniciar CARPETA PUERTO [--datos ARCHIVO.sql | --demo]
#   servidor-prueba.sh detener CARPETA      (stops the server; the files stay)
#   servidor-prueba.sh arrancar CARPETA     (starts it again on the same files and port)
#
# iniciar leaves in CARPETA: distribuidora.fdb, Inicial.Ini (Host 127.0.0.1/PUERTO)
# and Credenciales.ini (mode 600) for the user CAJERO, and servidor.pid.
set -eu
prog=$(basename "$0")
raiz=$(cd "$(dirname "$0")/.." && pwd)
servidor=/usr/sbin/firebird

uso() {
    echo "uso: $prog iniciar CARPETA PUERTO [--datos ARCHIVO.sql | --demo] | detener CARPETA | matar CARPETA | arrancar CARPETA" >&2
    exit 2
}

clave() { head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20; }

# "matar" stops it at once, as a crash or a power cut would.
matar() {
    local carpeta=$1 pid
    [ -f "$carpeta/servidor.pid" ] || return 0
    pid=$(cat "$carpeta/servidor.pid")
    kill -KILL "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$carpeta/servidor.pid"
}

detener() {
    local carpeta=$1 pid
    [ -f "$carpeta/servidor.pid" ] || return 0
    pid=$(cat "$carpeta/servidor.pid")
    if kill -TERM "$pid" 2>/dev/null; then
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$carpeta/servidor.pid"
}

iniciar() {
    local carpeta=$1 puerto=$2
    shift 2
    [ -x "$servidor" ] || { echo "$prog: falta $servidor (paquete firebird3.0-server)" >&2; exit 1; }
    mkdir -p "$carpeta"
    carpeta=$(cd "$carpeta" && pwd)
    detener "$carpeta"
    local root=$carpeta/firebird
    "$raiz/scripts/firebird-root.sh" "$root" >/dev/null
    # One server on one port of loopback, with its own names for local IPC, so that
    # it meets no other Firebird of the machine.
    cat >> "$root/firebird.conf" <<CONF
RemoteServicePort = $puerto
SecurityDatabase = $carpeta/security3.fdb
IpcName = facturacion_$puerto
RemotePipeName = facturacion_$puerto
CONF
    mkdir -p "$carpeta/lock"
    export FIREBIRD=$root FIREBIRD_LOCK=$carpeta/lock
    local clave_sysdba clave_cajero
    clave_sysdba=$(clave)
    clave_cajero=$(clave)
    rm -f "$carpeta/security3.fdb"
    isql-fb -q -user SYSDBA >/dev/null <<SQL
create database '$carpeta/security3.fdb';
create user SYSDBA password '$clave_sysdba';
create user CAJERO password '$clave_cajero';
commit;
SQL
    "$raiz/scripts/crear-base.sh" "$carpeta/distribuidora.fdb" --reemplazar "$@" >/dev/null
    printf '[Servidor]\r\nMonitor=0\r\nHost=127.0.0.1/%s\r\nBase=%s\r\n' "$puerto" "$carpeta/distribuidora.fdb" \
        > "$carpeta/Inicial.Ini"
    (umask 077 && printf '[Base]\r\nUsuario=CAJERO\r\nClave=%s\r\n' "$clave_cajero" > "$carpeta/Credenciales.ini")
    echo "$puerto" > "$carpeta/puerto"
    arrancar "$carpeta"
}

arrancar() {
    local carpeta puerto
    carpeta=$(cd "$1" && pwd)
    puerto=$(cat "$carpeta/puerto")
    detener "$carpeta"
    FIREBIRD=$carpeta/firebird FIREBIRD_LOCK=$carpeta/lock setsid "$servidor" >> "$carpeta/servidor.log" 2>&1 \
        < /dev/null &
    echo $! > "$carpeta/servidor.pid"
    # Ready when it listens; bounded.
    for _ in $(seq 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null; then
            return 0
        fi
        kill -0 "$(cat "$carpeta/servidor.pid")" 2>/dev/null || break
        sleep 0.1
    done
    echo "$prog: el servidor no escucha en 127.0.0.1:$puerto (ver $carpeta/servidor.log)" >&2
    detener "$carpeta"
    exit 1
}

case "${1:-}" in
iniciar) [ $# -ge 3 ] || uso; iniciar "$2" "$3" "${@:4}" ;;
detener) [ $# -eq 2 ] || uso; detener "$2" ;;
matar) [ $# -eq 2 ] || uso; matar "$2" ;;
arrancar) [ $# -eq 2 ] || uso; arrancar "$2" ;;
*) uso ;;
esac
