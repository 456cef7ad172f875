#!/usr/bin/env bash
# Runs scripts/run (its path first) and checks what it leaves in its run folder.
set -euo pipefail
script=$1 run_dir=$2
rm -rf "$run_dir"
out=$("$script" 2>&1) || { echo "$out"; echo "FAIL: scripts/run exited with $?" >&2; exit 1; }
echo "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
for shot in panel week settings time; do
  [ "$(head -c 4 "$run_dir/$shot.png" 2>/dev/null | tail -c 3)" = PNG ] || fail "no screenshot $run_dir/$shot.png"
done
grep -q "signed in as maren@holmgrenstudio.example" <<<"$out" || fail "not signed in"
grep -q "== daxoctl today" <<<"$out" || fail "no daxoctl today"
grep -q "== daxoctl report" <<<"$out" || fail "no daxoctl report"
# The replayed morning is matched work, and the ledger took it.
grep -q "Castellan Hotel Lobby" <<<"$out" || fail "no matched work today"
grep -q "Castellan Hotel Lobby" "$run_dir/time.html" || fail "no accepted hours on the service's page"
