#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Non-zero on any failure.
# With --sanitize: a Debug build with the address and undefined-behaviour sanitizers, in its
# own folder (build-asan), and the same suite run there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ "${1:-}" = "--sanitize" ]; then
  BUILD_DIR="${TIVORA_BUILD_DIR:-$ROOT/build-asan}"
  CONFIGURE_ARGS=(-DCMAKE_BUILD_TYPE=Debug -DTIVORA_SANITIZE=ON)
  # Qt and the system libraries keep some memory until exit on purpose, so leaks are not
  # reported; every other finding ends the test that made it.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

bash "$ROOT/scripts/deps.sh"
build_all

trap stop_session EXIT
ensure_keyring_session "$(mktemp -d /tmp/tivora-keyring.XXXXXX)"
export TIVORA_REQUIRE_KEYRING=1
export QT_QPA_PLATFORM=offscreen
# A zone with daylight saving, so "the machine's zone" and UTC differ; tests about one zone set their own.
export TZ=Europe/Belgrade

cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)"
