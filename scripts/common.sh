#!/usr/bin/env bash
# Shared by the README's commands: where things are, the build, the session services.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TIVORA_BUILD_DIR:-$ROOT/build}"

# Configures (RelWithDebInfo unless CONFIGURE_ARGS says otherwise) and builds; arguments go
# to the build, e.g. --target.
CONFIGURE_ARGS=()
build_all() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${CONFIGURE_ARGS[@]}" >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
}

# A D-Bus session with an unlocked keyring (Secret Service) kept in folder $1, unless a
# session bus is already there (a desktop has its own keyring).
ensure_keyring_session() {
  local keyring_home="$1"
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    return
  fi
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tivora-runtime.XXXXXX)}"
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(dbus-launch --sh-syntax)"
  SESSION_PIDS+=("$DBUS_SESSION_BUS_PID")
  mkdir -p "$keyring_home"
  # This keyring only ever holds test and demo sessions; its password is a setting.
  printf '%s' "${TIVORA_KEYRING_PASSWORD:-tivora-demo}" |
    XDG_DATA_HOME="$keyring_home" gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  local keyring_pid=""
  for _ in $(seq 1 50); do
    keyring_pid="$(pgrep -n -u "$(id -u)" -f 'gnome-keyring-daemon' || true)"
    [ -n "$keyring_pid" ] && break
    sleep 0.1
  done
  [ -n "$keyring_pid" ] && SESSION_PIDS+=("$keyring_pid")
}

# Starts the sandbox in the background; sets SANDBOX_URL (the API base) and SANDBOX_PID.
start_sandbox() {
  local log="$1"
  shift
  "$BUILD_DIR/bin/tivora-sandbox" --port 0 "$@" >"$log.out" 2>"$log" &
  SANDBOX_PID=$!
  SESSION_PIDS+=("$SANDBOX_PID")
  local line=""
  for _ in $(seq 1 100); do
    line="$(grep -m1 -o 'http://127\.0\.0\.1:[0-9]*' "$log.out" 2>/dev/null || true)"
    [ -n "$line" ] && break
    sleep 0.1
  done
  if [ -z "$line" ]; then
    echo "the sandbox did not start; see $log" >&2
    return 1
  fi
  SANDBOX_URL="$line/api/organizer/v1"
}

SESSION_PIDS=()
stop_session() {
  for pid in "${SESSION_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
