#!/usr/bin/env bash
# Installs what is missing, builds Quennet, starts the bundled device
# simulator and the client against it. Without a display the client runs
# under Xvfb, is signed in as an operator would (typing into the login
# window) and a screenshot of the live view is written; its path is printed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENNET_BUILD_TESTS=OFF -DQUENNET_BUILD_BENCH=OFF

bin="$here/build/bin"
port="${QUENNET_SIM_PORT:-8081}"
home="${QUENNET_HOME:-$here/out/demo}"
mkdir -p "$home"
# The program folder: skins, device-key file and sound from the build, and a
# "Setting.ini" that points at the simulator.
cp -r "$bin/." "$home/" 2>/dev/null || true
# The key names are the settings record's own ("Server Name", "ServerPort",
# "Username"); an existing file is pointed at the simulator, other keys kept.
ini="$home/Setting.ini"
if [ ! -f "$ini" ]; then
  printf '[Quennet]\r\n' > "$ini"
fi
set_key() {
  if grep -q "^$1=" "$ini"; then
    sed -i "s|^$1=.*|$1=$2\r|" "$ini"
  else
    sed -i "/^\[Quennet\]/a $1=$2\r" "$ini"
  fi
}
set_key "Server Name" 127.0.0.1
set_key "ServerPort" "$port"
set_key "Username" admin
export QUENNET_HOME="$home"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -x "$bin/quennet-devsim" ]; then
  "$bin/quennet-devsim" --port "$port" --model K87R ${QUENNET_SIM_ARGS:-} &
  pids+=($!)
  sleep 0.5
  echo "Device simulator on 127.0.0.1:$port (user admin, password 1234)"
fi

if [ ! -x "$bin/quennet" ]; then
  echo "The client is not built yet; the simulator runs until you press Ctrl+C."
  wait
  exit 0
fi

if [ -n "${DISPLAY:-}" ]; then
  "$bin/quennet"
  exit 0
fi

# Headless: Xvfb, sign in by typing into the login window, screenshot.
export DISPLAY=":${QUENNET_XVFB_DISPLAY:-99}"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp &
pids+=($!)
sleep 1
"$bin/quennet" &
pids+=($!)
client=$!
win=""
for _ in $(seq 1 50); do
  win=$(xdotool search --sync --onlyvisible --pid "$client" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.2
done
shot="$home/screenshot-live.png"
if [ -n "$win" ]; then
  sleep 1
  # The password field has the focus when the login window opens.
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool type --delay 50 "${QUENNET_DEMO_PASSWORD:-1234}"
  xdotool key Return
  sleep "${QUENNET_DEMO_WAIT:-6}"
fi
xwd -root -silent | convert xwd:- "$shot"
echo "Screenshot of the live view: $shot"
