#!/usr/bin/env bash
# Stroke centre lines of Chinese characters (npm package hanzi-writer-data, derived
# from the Make Me a Hanzi project) for the handwriting resource builder.
# Installs once into .cache/hanzi-writer-data; idempotent.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dest=$root/.cache/hanzi-writer-data
version=2.0.1
if [ -f "$dest/node_modules/hanzi-writer-data/package.json" ] &&
   grep -q "\"version\": \"$version\"" "$dest/node_modules/hanzi-writer-data/package.json"; then
  exit 0
fi
command -v npm >/dev/null || { echo "hanzi-writer-data: npm is missing" >&2; exit 1; }
mkdir -p "$dest"
echo "hmi: installing hanzi-writer-data $version into .cache"
npm install --prefix "$dest" --no-audit --no-fund --no-save --ignore-scripts "hanzi-writer-data@$version" >/dev/null
