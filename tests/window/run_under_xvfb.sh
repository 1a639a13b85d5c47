#!/usr/bin/env bash
# Runs a window test on a virtual X server of a known size. Exits 77 (CTest's
# skip) when the machine has no xvfb-run, so that the unit suite stays green
# on machines without it.
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run not found: window test skipped"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
