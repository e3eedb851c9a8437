#!/usr/bin/env bash
# Builds and runs the live-view benchmark in a real window: under the current
# display, or under a private Xvfb when there is none.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=":${QUENNET_BENCH_DISPLAY:-97}"
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  sleep 1
fi
build/bin/live_view_bench "$@"
