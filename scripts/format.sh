#!/usr/bin/env bash
# clang-format over the project's C++ files (every tracked .h and .cpp), with the style in .clang-format.
#   scripts/format.sh           formats them in place
#   scripts/format.sh --check   changes nothing; names every file whose format differs and fails
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
