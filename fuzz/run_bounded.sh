#!/usr/bin/env bash
# Runs a fuzz target for a bounded time over its seed corpus. New inputs go to a
# scratch folder, so the committed corpus is never changed by a run. Folders
# after the seconds are further seed folders, read only.
# With SERIVOX_FUZZ_MUTATIONS set (as CTest sets it), the run also ends after
# that many inputs beyond the seeds, whichever comes first: a fast target
# then stops in a fraction of its second, a slow one still at the time limit.
set -euo pipefail
target=$1 corpus=$2 seconds=${3:-30}
shift $(($# < 3 ? $# : 3))
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
runs=()
if [ -n "${SERIVOX_FUZZ_MUTATIONS:-}" ]; then
  seeds=$(find "$corpus" "$@" -type f 2>/dev/null | wc -l)
  runs=(-runs=$((seeds + SERIVOX_FUZZ_MUTATIONS)))
fi
exec "$target" -max_total_time="$seconds" "${runs[@]}" -timeout=10 -rss_limit_mb=2048 \
  -malloc_limit_mb=512 -print_final_stats=1 "$scratch" "$corpus" "$@"
