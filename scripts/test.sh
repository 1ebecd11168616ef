#!/usr/bin/env bash
# Builds Quorvel 2 with its tests (installing what they need) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
build=${QUORVEL_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_WERROR=ON "$@" >/dev/null
cmake --build "$build"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# QUORVEL_CTEST_ARGS passes extra ctest arguments (CI leaves the web engine out of the sanitizer run).
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" ${QUORVEL_CTEST_ARGS:-}
