#!/usr/bin/env bash
# smoke.sh TARGET SEEDS WORKDIR SECONDS [libFuzzer flags...]
# A short run of a fuzz target from its seed corpus. New inputs and any crash go to WORKDIR
# (emptied first), never into the seeds; a crash, leak or time-out fails the test.
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4
shift 4
rm -rf "$work"
mkdir -p "$work/corpus"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds"
