#!/bin/bash
# Brings a database made before the electronic regime's tables existed up to date:
# creates ELECTRONICA, ELECTRONICA_TICKETS, ELECTRONICA_CONTADORES and
# COMPROBANTES_ELECTRONICOS (db/electronica.sql), or adds to those tables the
# columns later versions keep (the issuer's start of activities and gross income
# tax number, each voucher's form of payment and when it was printed) and the
# indexes they have since. Nothing else changes: without a row in ELECTRONICA the
# programs keep issuing pre-printed vouchers.
# It also creates the contingency's tables under an advance code when missing
# (ELECTRONICA_CAEA_PUNTOS, ELECTRONICA_CAEA, COMPROBANTES_CAEA and
# ELECTRONICA_CAEA_SIN_MOVIMIENTO, db/caea.sql), and the authorizer service's
# heartbeat (ELECTRONICA_AUTORIZADOR, db/autorizador.sql).
# And the record of the credit notes that annulled an authorized invoice
# (ANULACIONES_ELECTRONICAS, db/anulaciones-electronicas.sql), which Marquel needs
# to annul an electronic invoice.
# The contingency under pre-printed forms with CAI (TALONARIOS_CAI and
# COMPROBANTES_CAI, db/cai.sql), and the column of the contingencies allowed
# (ELECTRONICA.CONTINGENCIAS).
#
#   scripts/migrar-electronica.sh BASE
#
# BASE is the database as isql-fb names it (a path for the embedded engine, or
# host:path on a server; ISC_USER and ISC_PASSWORD as for isql-fb). Close Vantero
# and Marquel at every station first. A database that has them all is left alone.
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

# Runs the script $1 when the table $2 is missing; says $3 once made, $4 when it failed.
crear_si_falta() {
    local hay salida
    hay=$(ejecutar <<SQL
SET HEADING OFF;
SELECT COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = '$2';
SQL
    ) || { echo "$prog: no se pudo leer la base $base" >&2; exit 1; }
    [ "$(printf '%s' "$hay" | tr -d '[:space:]')" = "0" ] || return 0
    salida=$(ejecutar -i "$here/../db/$1") || {
        printf '%s\n' "$salida" >&2
        echo "$prog: $4" >&2
        exit 1
    }
    echo "$3"
}

# The contingency's tables and the authorizer service's heartbeat stand apart from
# the others: made first, whatever follows.
crear_si_falta caea.sql COMPROBANTES_CAEA "Tablas de la contingencia con CAEA creadas." \
    "no se pudieron crear las tablas de la contingencia con CAEA"
crear_si_falta autorizador.sql ELECTRONICA_AUTORIZADOR "Tabla del autorizador creada." \
    "no se pudo crear la tabla del autorizador"

crear_si_falta anulaciones-electronicas.sql ANULACIONES_ELECTRONICAS \
    "Tabla de las anulaciones de facturas electronicas creada." \
    "no se pudo crear la tabla de las anulaciones de facturas electronicas"

cai=$(ejecutar <<'SQL'
SET HEADING OFF;
SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TALONARIOS_CAI';
SQL
) || { echo "$prog: no se pudo leer la base $base" >&2; exit 1; }
if [ "$(printf '%s' "$cai" | tr -d '[:space:]')" = "0" ]; then
    salida=$(ejecutar -i "$here/../db/cai.sql") || {
        printf '%s\n' "$salida" >&2
        echo "$prog: no se pudieron crear las tablas de la contingencia con CAI" >&2
        exit 1
    }
    echo "Tablas de la contingencia con CAI creadas."
fi

existe=$(ejecutar <<'SQL'
SET HEADING OFF;
SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'COMPROBANTES_ELECTRONICOS';
SQL
) || { echo "$prog: no se pudo leer la base $base" >&2; exit 1; }
if [ "$(printf '%s' "$existe" | tr -d '[:space:]')" != "0" ]; then
    # Each column added on its own, so that a database half brought up to date is finished.
    agregadas=0
    marcar=0
    while read -r tabla columna tipo; do
        hay=$(ejecutar <<SQL
SET HEADING OFF;
SELECT COUNT(*) FROM RDB\$RELATION_FIELDS WHERE RDB\$RELATION_NAME = '$tabla' AND RDB\$FIELD_NAME = '$columna';
SQL
        ) || { echo "$prog: no se pudo leer la base $base" >&2; exit 1; }
        [ "$(printf '%s' "$hay" | tr -d '[:space:]')" = "0" ] || continue
        salida=$(ejecutar <<SQL
ALTER TABLE $tabla ADD $columna $tipo;
COMMIT;
SQL
        ) || {
            printf '%s\n' "$salida" >&2
            echo "$prog: no se pudo agregar $tabla.$columna" >&2
            exit 1
        }
        agregadas=$((agregadas + 1))
        [ "$columna" = IMPRESO ] && marcar=1
    done <<'COLUMNAS'
ELECTRONICA INICIO_ACTIVIDADES DATE
ELECTRONICA INGRESOS_BRUTOS VARCHAR(30)
ELECTRONICA CONTINGENCIAS VARCHAR(30) DEFAULT 'ESPERA,CAEA' NOT NULL
COMPROBANTES_ELECTRONICOS FORMA_PAGO SMALLINT DEFAULT 1 NOT NULL
COMPROBANTES_ELECTRONICOS TARJETA VARCHAR(36)
COMPROBANTES_ELECTRONICOS CUPON VARCHAR(20)
COMPROBANTES_ELECTRONICOS IMPRESO TIMESTAMP
ELECTRONICA AUTORIZADOR SMALLINT DEFAULT 0 NOT NULL
ELECTRONICA ESPERA_AUTORIZADOR_MS INTEGER DEFAULT 20000 NOT NULL
COLUMNAS
    indices=0
    # Each index likewise: a series' reads, and the pending and unprinted vouchers'
    # reads, cost the same however long the table grows.
    while read -r indice definicion; do
        hay=$(ejecutar <<SQL
SET HEADING OFF;
SELECT COUNT(*) FROM RDB\$INDICES WHERE RDB\$INDEX_NAME = '$indice';
SQL
        ) || { echo "$prog: no se pudo leer la base $base" >&2; exit 1; }
        [ "$(printf '%s' "$hay" | tr -d '[:space:]')" = "0" ] || continue
        salida=$(ejecutar <<SQL
CREATE $definicion;
COMMIT;
SQL
        ) || {
            printf '%s\n' "$salida" >&2
            echo "$prog: no se pudo crear el indice $indice" >&2
            exit 1
        }
        indices=$((indices + 1))
    done <<'INDICES'
IX_CBTEELEC_NUMERO DESCENDING INDEX IX_CBTEELEC_NUMERO ON COMPROBANTES_ELECTRONICOS (PTOVTA, CBTETIPO, NUMERO)
IX_CBTEELEC_ESTADO INDEX IX_CBTEELEC_ESTADO ON COMPROBANTES_ELECTRONICOS (ESTADO)
IX_CBTEELEC_IMPRESO INDEX IX_CBTEELEC_IMPRESO ON COMPROBANTES_ELECTRONICOS (ESTADO, IMPRESO)
INDICES
    # Counted as the administrator reads them: "1 indice nuevo", "2 indices nuevos".
    contar() {
        if [ "$1" -eq 1 ]; then printf '1 %s' "$2"; else printf '%s %s' "$1" "$3"; fi
    }
    if [ $agregadas -eq 0 ]; then
        if [ $indices -gt 0 ]; then
            echo "Tablas de la factura electronica actualizadas ($(contar $indices 'indice nuevo' 'indices nuevos'))."
        else
            echo "La base ya tiene las tablas de la factura electronica."
        fi
        exit 0
    fi
    # The vouchers authorized before IMPRESO existed were printed at their Confirma.
    if [ $marcar -eq 1 ]; then
        ejecutar >/dev/null <<'SQL' || { echo "$prog: no se pudieron marcar los comprobantes ya impresos" >&2; exit 1; }
UPDATE COMPROBANTES_ELECTRONICOS SET IMPRESO = COALESCE(CAMBIO, CURRENT_TIMESTAMP) WHERE ESTADO = 3 AND IMPRESO IS NULL;
COMMIT;
SQL
    fi
    echo "Tablas de la factura electronica actualizadas ($(contar $agregadas columna columnas) y $(contar $indices 'indice nuevo' 'indices nuevos')). Complete INICIO_ACTIVIDADES e INGRESOS_BRUTOS de ELECTRONICA como indica el README (factura electronica)."
    exit 0
fi
salida=$(ejecutar -i "$here/../db/electronica.sql") || {
    printf '%s\n' "$salida" >&2
    echo "$prog: no se pudieron crear las tablas de la factura electronica" >&2
    exit 1
}
echo "Tablas de la factura electronica creadas. Para activarla, siga el README (factura electronica)."
