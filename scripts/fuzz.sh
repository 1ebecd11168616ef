#!/usr/bin/env bash
# Builds the engine's libFuzzer target with clang and runs it for the given number of seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_engine
mkdir -p build-fuzz/corpus
build-fuzz/bin/fuzz_engine -max_total_time="$seconds" -max_len=4096 build-fuzz/corpus fuzz/seeds
