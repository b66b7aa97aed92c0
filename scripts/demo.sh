#!/usr/bin/env bash
# Installs what is missing, builds, starts the sandbox with demo data and opens the client
# against it. Sign in as demo@tivora.app / demo12345.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# No display at all: run on a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  bash "$ROOT/scripts/deps.sh"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi

bash "$ROOT/scripts/deps.sh"
build_all --target tivora tivora-sandbox portable-zip

DEMO_DIR="$BUILD_DIR/demo"
mkdir -p "$DEMO_DIR"
trap stop_session EXIT
ensure_keyring_session "$DEMO_DIR/keyring"
# The client runs as a portable copy that updates itself: the sandbox offers this build's own
# portable package as 1.0.1, signed with the build folder's throw-away key.
UPDATES_DIR="$DEMO_DIR/updates"
rm -rf "$UPDATES_DIR"
mkdir -p "$UPDATES_DIR" "$DEMO_DIR/portable"
PACKAGE="$(ls "$BUILD_DIR"/packages/tivora-*-linux-*.zip | head -n 1)"
bash "$ROOT/scripts/make-update.sh" "$BUILD_DIR/update-key/tivora.key" "$PACKAGE" 1.0.1 "$UPDATES_DIR" \
  "The demo offers this same build again, so updating can be tried." >/dev/null
PORTABLE="$DEMO_DIR/portable/tivora"
install -m 0755 "$BUILD_DIR/bin/tivora" "$PORTABLE"

start_sandbox "$DEMO_DIR/sandbox.log" --db "$DEMO_DIR/sandbox.sqlite" --updates-dir "$UPDATES_DIR"
echo "sandbox: $SANDBOX_URL (log: $DEMO_DIR/sandbox.log)"
echo "sign in as demo@tivora.app / demo12345"

# Without a camera, the scanner shows demo tickets held up to it, one after another.
if [ -z "${TIVORA_CAMERA_SOURCE:-}" ] && ! compgen -G "/dev/video*" >/dev/null; then
  export TIVORA_CAMERA_SOURCE="$ROOT/scripts/demo-camera"
  echo "no camera: the scanner reads the demo tickets in $TIVORA_CAMERA_SOURCE"
fi

# An update restarts the client as a new process of the same file: the sandbox stays while one runs.
portable_running() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$PORTABLE" ] && return 0
  done
  return 1
}
status=0
# The map draws the sandbox's numbered tiles and searches its gazetteer, so the venue screen
# works offline.
export TIVORA_MAP_TILE_URL="${SANDBOX_URL%%/api/*}/tiles/{z}/{x}/{y}.png"
export TIVORA_GEOCODER_URL="${SANDBOX_URL%%/api/*}"
TIVORA_API_BASE_URL="$SANDBOX_URL" TIVORA_DATA_DIR="$DEMO_DIR/profile" "$PORTABLE" "$@" || status=$?
while portable_running; do
  sleep 1
done
exit "$status"
