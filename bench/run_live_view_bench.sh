#!/usr/bin/env bash
# Builds and runs the live-view benchmark in a real window under a private
# Xvfb, with a second Xvfb for the peer (GStreamer's JPEG player), so that
# each X server's CPU counts with the program it shows. GStreamer's tools are
# installed from the distribution when they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if ! command -v gst-launch-1.0 >/dev/null 2>&1 ||
   ! gst-inspect-1.0 ximagesink >/dev/null 2>&1 || ! gst-inspect-1.0 jpegdec >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends gstreamer1.0-tools gstreamer1.0-plugins-base \
    gstreamer1.0-plugins-good gstreamer1.0-x >/dev/null ||
    echo "GStreamer could not be installed: the table has no peer row" >&2
fi
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
number="${QUENNET_BENCH_DISPLAY:-97}"
Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
Xvfb ":$((number + 1))" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
peer=$!
trap 'kill $xvfb $peer 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=":$number" QUENNET_BENCH_XSERVER_PID=$xvfb
if command -v gst-launch-1.0 >/dev/null 2>&1; then
  export QUENNET_BENCH_PEER_DISPLAY=":$((number + 1))" QUENNET_BENCH_PEER_XSERVER_PID=$peer
fi
build/bin/live_view_bench "$@"
