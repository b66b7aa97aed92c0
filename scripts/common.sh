#!/usr/bin/env bash
# Shared by the README's commands: where things are, the build, the session services.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TIVORA_BUILD_DIR:-$ROOT/build}"

# Configures (Release unless CONFIGURE_ARGS says otherwise) and builds; arguments go
# to the build, e.g. --target.
CONFIGURE_ARGS=()
build_all() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIVORA_THROWAWAY_UPDATE_KEY=ON \
    "${CONFIGURE_ARGS[@]}" >/dev/null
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
  # Kept in the foreground of a background job, so $! is this keyring and no other of the
  # same user. This keyring only ever holds test and demo sessions; its password is a setting.
  printf '%s' "${TIVORA_KEYRING_PASSWORD:-tivora-demo}" |
    XDG_DATA_HOME="$keyring_home" gnome-keyring-daemon --foreground --unlock --components=secrets \
      >/dev/null 2>&1 &
  KEYRING_PID=$!
  SESSION_PIDS+=("$KEYRING_PID")
  # Ready once it answers for the secrets service on this session's bus.
  local reply=""
  for _ in $(seq 1 100); do
    reply="$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null || true)"
    if [[ "$reply" == *"boolean true"* ]]; then
      return 0
    fi
    if ! kill -0 "$KEYRING_PID" 2>/dev/null; then
      echo "the keyring did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "the keyring did not answer on the session bus" >&2
  return 1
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

# Only what this script started, by the ids it recorded, newest first (the keyring before
# the bus it sits on).
SESSION_PIDS=()
stop_session() {
  local i
  for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${SESSION_PIDS[i]}" 2>/dev/null || true
  done
}
