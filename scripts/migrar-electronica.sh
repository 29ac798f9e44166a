#!/bin/bash
# Brings a database made before the electronic regime's tables existed up to date:
# creates ELECTRONICA, ELECTRONICA_TICKETS, ELECTRONICA_CONTADORES and
# COMPROBANTES_ELECTRONICOS (db/electronica.sql). Nothing else changes: without a
# row in ELECTRONICA the programs keep issuing pre-printed vouchers.
#
#   scripts/migrar-electronica.sh BASE
#
# BASE is the database as isql-fb names it (a path for the embedded engine, or
# host:path on a server; ISC_USER and ISC_PASSWORD as for isql-fb). Close Vantero
# and Marquel at every station first. A database that has the tables is left alone.
set -u
prog=$(basename "$0")
here=$(cd "$(dirname "$0")" && pwd)
isql=${ISQL:-isql-fb}
[ $# -eq 1 ] || { echo "uso: $prog BASE" >&2; exit 2; }
base=$1

ejecutar() {
    local salida estado
    salida=$("$isql" -q -ch UTF8 "$@" "$base" 2>&1)
    estado=$?
    printf '%s\n' "$salida"
    if [ $estado -ne 0 ] || printf '%s\n' "$salida" | grep -q -e 'Statement failed' -e '^SQLSTATE'; then
        return 1
    fi
}

existe=$(ejecutar <<'SQL'
SET HEADING OFF;
SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'COMPROBANTES_ELECTRONICOS';
SQL
) || { echo "$prog: no se pudo leer la base $base" >&2; exit 1; }
if [ "$(printf '%s' "$existe" | tr -d '[:space:]')" != "0" ]; then
    echo "La base ya tiene las tablas de la factura electronica."
    exit 0
fi
salida=$(ejecutar -i "$here/../db/electronica.sql") || {
    printf '%s\n' "$salida" >&2
    echo "$prog: no se pudieron crear las tablas de la factura electronica" >&2
    exit 1
}
echo "Tablas de la factura electronica creadas. Para activarla, siga el README (factura electronica)."
