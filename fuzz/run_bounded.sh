#!/usr/bin/env bash
# Runs a fuzz target for a bounded time over its seed corpus. New inputs go to a
# scratch folder, so the committed corpus is never changed by a run. Folders
# after the seconds are further seed folders, read only.
set -euo pipefail
target=$1 corpus=$2 seconds=${3:-30}
shift $(($# < 3 ? $# : 3))
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -print_final_stats=1 "$scratch" "$corpus" "$@"
