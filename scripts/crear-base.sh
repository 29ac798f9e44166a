#!/bin/bash
# Creates a new database of the suite through the embedded Firebird engine:
# the schema of db/esquema.sql, optionally the demonstration data and further
# data scripts.
#
#   scripts/crear-base.sh DESTINO [--demo] [--datos ARCHIVO]... [--reemplazar]
#
# DESTINO        path of the database file to create (absolute or relative
#                to the current folder); its folder must exist.  An existing
#                file is never overwritten unless --reemplazar is given.
# --demo         also load db/demo.sql (company, rates, counters, lists,
#                salespeople, customers, articles).
# --datos F      also run the isql script F after the schema (and after the
#                demonstration data); may be given more than once, the
#                scripts run in the order given.
# --reemplazar   delete DESTINO first when it is an existing file.
#
# FIREBIRD and FIREBIRD_LOCK are used as found in the environment; to share
# the new database with running programs, use the same values as they do
# (see scripts/firebird-root.sh).  The isql program can be chosen with ISQL
# (default isql-fb).
set -u

prog=$(basename "$0")
here=$(cd "$(dirname "$0")" && pwd)
dbdir=$(cd "$here/../db" 2>/dev/null && pwd) || {
    echo "$prog: folder db/ not found next to $here" >&2
    exit 1
}
isql=${ISQL:-isql-fb}

usage() {
    echo "usage: $prog DESTINO [--demo] [--datos ARCHIVO]... [--reemplazar]" >&2
    exit 2
}

dest=
demo=0
reemplazar=0
datos=()
while [ $# -gt 0 ]; do
    case $1 in
        --demo) demo=1; shift ;;
        --reemplazar) reemplazar=1; shift ;;
        --datos)
            if [ $# -lt 2 ] || [ -z "$2" ]; then usage; fi
            datos+=("$2")
            shift 2
            ;;
        --datos=?*) datos+=("${1#--datos=}"); shift ;;
        -h|--help) usage ;;
        -*) echo "$prog: unknown option $1" >&2; usage ;;
        *)
            if [ -n "$dest" ]; then usage; fi
            dest=$1
            shift
            ;;
    esac
done
[ -n "$dest" ] || usage
for f in ${datos[@]+"${datos[@]}"}; do
    if [ ! -f "$f" ] || [ ! -r "$f" ]; then
        echo "$prog: cannot read data script $f" >&2
        exit 1
    fi
done

case $dest in
    /*) ;;
    *) dest=$PWD/$dest ;;
esac

# Firebird reads "name:path" as a server name and a path on that server.
case $dest in
    *:*)
        echo "$prog: the path must not contain ':' (it would name a server): $dest" >&2
        exit 1
        ;;
esac
case $dest in
    *[[:cntrl:]]*)
        echo "$prog: the path must not contain control characters" >&2
        exit 1
        ;;
esac

if [ -e "$dest" ] || [ -L "$dest" ]; then
    if [ $reemplazar -eq 0 ]; then
        echo "$prog: $dest already exists; not overwriting it (use --reemplazar to replace it)" >&2
        exit 1
    fi
    if [ -d "$dest" ] || { [ -e "$dest" ] && [ ! -f "$dest" ]; }; then
        echo "$prog: $dest is not a regular file; not replacing it" >&2
        exit 1
    fi
    rm -f -- "$dest" || exit 1
fi
parent=$(dirname "$dest")
if [ ! -d "$parent" ]; then
    echo "$prog: folder $parent does not exist" >&2
    exit 1
fi
if ! command -v "$isql" >/dev/null 2>&1; then
    echo "$prog: $isql not found (package firebird3.0-utils)" >&2
    exit 1
fi
for f in esquema.sql demo.sql numeros-emitidos.sql; do
    if [ ! -r "$dbdir/$f" ]; then
        echo "$prog: missing $dbdir/$f" >&2
        exit 1
    fi
done

# Runs isql with the given arguments; fails on a non-zero exit status or on
# any failed statement in its output.
run_isql() {
    local out status
    out=$("$isql" -q -bail -ch UTF8 -u SYSDBA "$@" 2>&1)
    status=$?
    if [ $status -ne 0 ] || printf '%s\n' "$out" | grep -q -e 'Statement failed' -e '^SQLSTATE'; then
        printf '%s\n' "$out" >&2
        [ $status -ne 0 ] || status=1
        return $status
    fi
    return 0
}

created=0
fail() {
    echo "$prog: $1" >&2
    if [ $created -eq 1 ]; then
        rm -f -- "$dest"
        echo "$prog: $dest removed" >&2
    fi
    exit 1
}

start=$(date +%s%N)

sqlpath=$(printf '%s' "$dest" | sed "s/'/''/g")
run_isql <<EOF || fail "could not create $dest"
CREATE DATABASE '$sqlpath' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;
EOF
created=1

run_isql -i "$dbdir/esquema.sql" "$dest" || fail "db/esquema.sql failed"

if [ $demo -eq 1 ]; then
    run_isql -i "$dbdir/demo.sql" "$dest" || fail "db/demo.sql failed"
fi

for f in ${datos[@]+"${datos[@]}"}; do
    run_isql -i "$f" "$dest" || fail "$f failed"
done

# Vouchers loaded by the scripts above have their numbers recorded as issued.
if [ $demo -eq 1 ] || [ ${#datos[@]} -gt 0 ]; then
    run_isql -i "$dbdir/numeros-emitidos.sql" "$dest" >/dev/null || fail "db/numeros-emitidos.sql failed"
fi

end=$(date +%s%N)
ms=$(( (end - start) / 1000000 ))
if [ $demo -eq 1 ]; then
    what="with demonstration data"
else
    what="schema only"
fi
[ ${#datos[@]} -eq 0 ] || what="$what, plus ${#datos[@]} data script(s)"
echo "Database $dest created ($what) in $ms ms"
