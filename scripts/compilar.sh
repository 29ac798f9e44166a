#!/bin/bash
# Configures and builds the suite in build/ (two parallel jobs). FACTURACION_WERROR=ON
# turns compiler warnings into errors (CI does).
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFACTURACION_WERROR="${FACTURACION_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$raiz/build" -j2
