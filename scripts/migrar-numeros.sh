#!/bin/bash
# Brings a database made before the record of numbers issued existed up to date:
# creates the table NUMEROS_EMITIDOS, records in it the numbers of the vouchers
# already stored (the letter from each customer's category) and lists the numbers
# it found issued more than once, which the operators should look at.
#
#   scripts/migrar-numeros.sh BASE
#
# BASE is the database as isql-fb names it (a path for the embedded engine, or
# host:path on a server; ISC_USER and ISC_PASSWORD as for isql-fb). Close Vantero
# and Marquel at every station first. Running it again only records what is missing.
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
SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NUMEROS_EMITIDOS';
SQL
) || { echo "$prog: no se pudo leer la base $base" >&2; exit 1; }
if [ "$(printf '%s' "$existe" | tr -d '[:space:]')" = "0" ]; then
    ejecutar >/dev/null <<'SQL' || { echo "$prog: no se pudo crear la tabla NUMEROS_EMITIDOS" >&2; exit 1; }
CREATE TABLE NUMEROS_EMITIDOS (
    LETRA           SMALLINT NOT NULL,
    SUCURSAL        INTEGER NOT NULL,
    NUMERO          BIGINT NOT NULL,
    IDCUENTASMOVIMIENTOS BIGINT,
    CONSTRAINT PK_NUMEROS_EMITIDOS PRIMARY KEY (LETRA, SUCURSAL, NUMERO)
);
GRANT ALL ON NUMEROS_EMITIDOS TO PUBLIC;
COMMIT;
SQL
fi
informe=$(ejecutar -i "$here/../db/numeros-emitidos.sql") || {
    printf '%s\n' "$informe" >&2
    echo "$prog: no se pudieron registrar los numeros emitidos" >&2
    exit 1
}
if printf '%s\n' "$informe" | grep -q '[0-9]'; then
    echo "Numeros emitidos mas de una vez (letra, numero, veces, comprobantes):"
    printf '%s\n' "$informe" | sed '/^[[:space:]]*$/d'
else
    echo "Numeros emitidos registrados; ninguno figura mas de una vez."
fi
