#!/usr/bin/env bash
# clang-tidy over the project's own sources and tests, with the checks in .clang-tidy. Needs a configured build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
mapfile -t files < <(git ls-files 'src/*.cpp' 'tests/*.cpp')
[ ${#files[@]} -eq 0 ] && exit 0
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
