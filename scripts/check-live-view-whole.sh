#!/usr/bin/env bash
# Watches a camera's live picture on a real X server (Xvfb) and tells whether
# every screen capture of it is one picture whole. The simulator's natural
# pictures carry their frame in a grey stripe down both edges (sixteen levels,
# one a frame); a capture whose rows show two levels is a picture mixed from
# two frames.
#
#   bash scripts/check-live-view-whole.sh [--model K40T] [--fps 30] [--captures 16] [--resolution 0] [--pal]
#
# Builds what it needs in build/ (QUENNET_BIN names a folder of built programs
# instead), starts Xvfb, the simulator and the client, signs in by typing into
# the login window, takes the captures about 0.11 s apart with xwd, as an
# operator's screenshot tool takes them, and prints one line a capture and a
# summary; exits 1 when a capture is torn.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
model=K40T fps=30 captures=16 resolution=0 extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --model) model="$2"; shift 2 ;;
    --fps) fps="$2"; shift 2 ;;
    --captures) captures="$2"; shift 2 ;;
    --resolution) resolution="$2"; shift 2 ;; # 0: the large picture (VGA), 1: the small one
    --pal) extra+=(--pal); shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "${QUENNET_BIN:-}" ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
bin="${QUENNET_BIN:-$here/build/bin}"
work="$(mktemp -d)"
home="$work/home"
mkdir -p "$home"
cp -r "$bin/." "$home/" 2>/dev/null || true

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
# A display of its own: Xvfb picks a free number and tells it.
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
"$bin/quennet-devsim" --port 0 --model "$model" --fps "$fps" --natural --no-discovery "${extra[@]}" \
  >"$work/devsim.txt" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 1 50); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/devsim.txt")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 2; }
printf '[Quennet]\r\nServer Name=127.0.0.1\r\nServerPort=%s\r\nUsername=admin\r\nImage Resolution=%s\r\n' \
  "$port" "$resolution" > "$home/Setting.ini"
export QUENNET_HOME="$home"
"$bin/quennet" >"$work/client.txt" 2>&1 &
client=$!
pids+=($client)
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --onlyvisible --pid "$client" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "the login window did not open" >&2; exit 2; }
sleep 1
# The password field has the focus when the login window opens.
xdotool type --delay 50 "${QUENNET_DEMO_PASSWORD:-1234}"
xdotool key Return

# The main window: the program's widest window, once it shows the live view.
main="" main_x=0 main_y=0
for _ in $(seq 1 100); do
  best=0
  for w in $(xdotool search --onlyvisible --pid "$client" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -gt "$best" ]; then best=$WIDTH main=$w main_x=$X main_y=$Y; fi
  done
  [ "$best" -ge 722 ] && break
  sleep 0.2
done
sleep 3 # the pictures settle into the large layout
# The picture lies at the large layout's video rectangle of the model's family.
case "$model" in
  K40T) at="40,86,640,480" ;;
  K32R|K77S|K75S|K73S) at="8,86,704,480" ;;
  *) at="42,96,640,456" ;;
esac
[ "$resolution" = 0 ] || at=""
# The screen as the operator sees it, the main window and whatever lies over
# it, read by the same tool an operator's screenshot uses.
for i in $(seq 1 "$captures"); do
  xwd -root -silent > "$work/shot$i.xwd"
  sleep 0.11
done
for i in $(seq 1 "$captures"); do
  convert "$work/shot$i.xwd" "$work/shot$i.png"
  rm -f "$work/shot$i.xwd"
done
echo "captures: $work/shot*.png"
if [ -n "$at" ]; then
  IFS=, read -r ax ay aw ah <<<"$at"
  at="$((main_x + ax)),$((main_y + ay)),$aw,$ah"
fi
python3 "$here/scripts/frame_tags.py" ${at:+--at "$at"} "$work"/shot*.png
