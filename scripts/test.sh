#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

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
