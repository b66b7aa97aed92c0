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
build_all --target tivora tivora-sandbox

DEMO_DIR="$BUILD_DIR/demo"
mkdir -p "$DEMO_DIR"
trap stop_session EXIT
ensure_keyring_session "$DEMO_DIR/keyring"
start_sandbox "$DEMO_DIR/sandbox.log" --db "$DEMO_DIR/sandbox.sqlite"
echo "sandbox: $SANDBOX_URL (log: $DEMO_DIR/sandbox.log)"
echo "sign in as demo@tivora.app / demo12345"

# Without a camera, the scanner shows demo tickets held up to it, one after another.
if [ -z "${TIVORA_CAMERA_SOURCE:-}" ] && ! compgen -G "/dev/video*" >/dev/null; then
  export TIVORA_CAMERA_SOURCE="$ROOT/scripts/demo-camera"
  echo "no camera: the scanner reads the demo tickets in $TIVORA_CAMERA_SOURCE"
fi

TIVORA_API_BASE_URL="$SANDBOX_URL" TIVORA_DATA_DIR="$DEMO_DIR/profile" "$BUILD_DIR/bin/tivora" "$@"
