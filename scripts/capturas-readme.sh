#!/bin/bash
# Copies the README's pictures from the pictures the test suite made (build/screenshots,
# after scripts/pruebas.sh) into docs/.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
capturas=$raiz/build/screenshots
mkdir -p "$raiz/docs"
cp "$capturas/comprobante-tres-lineas.png" "$raiz/docs/vantero.png"
cp "$capturas/anulacion-factura-elegida.png" "$raiz/docs/marquel.png"
cp "$capturas/factura-impresa.png" "$raiz/docs/factura-impresa.png"
