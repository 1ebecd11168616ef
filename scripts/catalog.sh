#!/usr/bin/env bash
# Regenerates the catalog's tables (src/catalog/generated) from the pinned mdn-data package and
# src/catalog/vocabulary.json. With --check, fails when the tables in the repository differ from what it writes.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  scripts/deps.sh --catalog
fi
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "catalog: $tool is not installed; it is needed to regenerate the tables" >&2; exit 1; }
done
if ! (cd tools/catalog && npm ci --no-audit --no-fund --loglevel=error); then
  echo "catalog: npm ci failed (is the npm registry reachable?); the tables were not checked" >&2
  exit 1
fi
(cd tools/catalog && node generate.mjs)
if [ "${1:-}" = "--check" ]; then
  if ! git diff --exit-code -- src/catalog/generated || [ -n "$(git status --porcelain -- src/catalog/generated)" ]; then
    echo "catalog: src/catalog/generated differs from what the generator writes; run scripts/catalog.sh" >&2
    exit 1
  fi
  echo "catalog: the generated tables are up to date"
fi
