#!/usr/bin/env bash
# Word counts of onboard-data's language models (English and Russian), for the keyboard word
# resources. The package depends on the onboard GTK application, so it is not installed: its .deb
# is fetched with apt-get download and only the models are unpacked, into .cache/onboard-data.
# Idempotent.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dest=$root/.cache/onboard-data
models=(en_US.lm ru_RU.lm)
have=1
for m in "${models[@]}"; do [ -s "$dest/models/$m" ] || have=0; done
[ "$have" = 1 ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "hmi: fetching onboard-data's word counts into .cache"
(cd "$work" && apt-get download -q onboard-data >/dev/null 2>&1) ||
  { apt-get update -q >/dev/null && (cd "$work" && apt-get download -q onboard-data >/dev/null); }
deb=$(ls "$work"/onboard-data_*.deb)
dpkg-deb -x "$deb" "$work/root"
mkdir -p "$dest/models.new"
for m in "${models[@]}"; do cp "$work/root/usr/share/onboard/models/$m" "$dest/models.new/$m"; done
cp "$work/root/usr/share/doc/onboard-data/copyright" "$dest/models.new/copyright" 2>/dev/null || true
rm -rf "$dest/models"
mv "$dest/models.new" "$dest/models"
