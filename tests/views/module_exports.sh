#!/bin/sh
# Fails unless each library given defines exactly the shape plug-in's three
# entry points among its dynamic symbols (readelf from binutils judges).
set -eu
want="PRIM_AbiVersion PRIM_BuildTable PRIM_GetPrimitive"
for library in "$@"; do
  got=$(readelf --dyn-syms --wide "$library" |
    awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $5 != "LOCAL" { sub(/@.*/, "", $8); print $8 }' |
    sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$want" ]; then
    echo "$library exports: $got (want: $want)" >&2
    exit 1
  fi
done
