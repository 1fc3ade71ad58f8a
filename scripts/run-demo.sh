#!/usr/bin/env bash
# Sets up and runs the client against the local fake platform with demo data.
# Closing the client window stops the fake platform too. Extra scenario files
# given as arguments are loaded after the demo data (for example
# tests/fake_platform/scenarios/update-optional.json). With --build-only as the
# first argument it stops once the client and the fake platform are built.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

PORT="${TVR_DEMO_PORT:-18765}"
BUILD_DIR="${BUILD_DIR:-build-demo}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTVR_API_HOST="http://127.0.0.1:${PORT}" -DTVR_BUILD_TESTS=OFF -DTVR_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target tvr-terminal tvr-fake-platform
if [ "${1:-}" = "--build-only" ]; then
  exit 0
fi

SCENARIOS=(--scenario tests/fake_platform/scenarios/demo.json)
for extra in "$@"; do
  SCENARIOS+=(--scenario "$extra")
done
"$BUILD_DIR/tests/fake_platform/tvr-fake-platform" --port "$PORT" "${SCENARIOS[@]}" &
FAKE_PID=$!
trap 'kill "$FAKE_PID" 2>/dev/null || true; wait "$FAKE_PID" 2>/dev/null || true' EXIT

echo "Demo login: phone 13800138000, SMS code 123456"
echo "Ctrl+Shift+P opens the push debug sheet (envelopes of tests/fake_platform/scenarios/push)."
PUSH_DEBUG=(--push-debug "$PWD/tests/fake_platform/scenarios/push")

if [ "$(id -u)" -eq 0 ]; then
  # Qt WebEngine will not start its sandbox as root.
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running under a virtual X server (xvfb-run)."
  xvfb-run -a -s "-screen 0 1440x900x24" "$BUILD_DIR/src/tvr-terminal" "${PUSH_DEBUG[@]}"
else
  "$BUILD_DIR/src/tvr-terminal" "${PUSH_DEBUG[@]}"
fi
