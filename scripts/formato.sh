#!/bin/bash
# Checks that every C++ source of the project is formatted as .clang-format says;
# with --arreglar, formats them in place instead.
set -eu
cd "$(dirname "$0")/.."
# Files not yet added count too: they are about to be.
mapfile -t fuentes < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ "${1:-}" = "--arreglar" ]; then
    clang-format -i "${fuentes[@]}"
else
    clang-format --dry-run --Werror "${fuentes[@]}"
fi
