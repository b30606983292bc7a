#!/usr/bin/env bash
# Vietnamese running text for the counts of the Vietnamese keyboard words: the man pages of
# manpages-vi, LibreOffice's Vietnamese help, the Vietnamese New Maintainers' Guide and the
# Vietnamese message catalogues of a few packages with large translations. Only the text is
# wanted (not the office suite the help depends on, nor the programs), so the .debs are fetched
# with apt-get download and only the Vietnamese pages, catalogues and copyright files are
# unpacked, into .cache/viet-text/<package>/. Idempotent; a new list of sources refetches.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dest=$root/.cache/viet-text
# package and the folder of its Vietnamese text
sources=(
  "manpages-vi usr/share/man/vi"
  "libreoffice-help-vi usr/share/libreoffice/help/vi"
  "maint-guide-vi usr/share/doc/maint-guide-vi/html"
  "git usr/share/locale/vi"
  "coreutils usr/share/locale/vi"
  "libc-l10n usr/share/locale/vi"
  "dpkg usr/share/locale/vi"
  "bash usr/share/locale/vi"
  "libgtk-3-common usr/share/locale/vi"
)
stamp=$(printf '%s\n' "${sources[@]}")
[ -f "$dest/sources" ] && [ "$(cat "$dest/sources")" = "$stamp" ] && exit 0
packages=()
for s in "${sources[@]}"; do packages+=("${s%% *}"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "hmi: fetching Vietnamese text (${packages[*]}) into .cache"
(cd "$work" && apt-get download -q "${packages[@]}" >/dev/null 2>&1) ||
  { apt-get update -q >/dev/null && (cd "$work" && apt-get download -q "${packages[@]}" >/dev/null); }
new=$dest.new
rm -rf "$new"
mkdir -p "$new"
for s in "${sources[@]}"; do
  p=${s%% *}
  dir=${s#* }
  dpkg-deb -x "$(ls "$work/${p}"_*.deb)" "$work/$p"
  cp -r "$work/$p/$dir" "$new/$p"
  # the text only: pages and catalogues
  find "$new/$p" -type f ! -name '*.html' ! -name '*.gz' ! -name '*.mo' -delete
  cp "$work/$p/usr/share/doc/$p/copyright" "$new/$p.copyright"
  rm -rf "${work:?}/$p"
done
printf '%s\n' "$stamp" >"$new/sources"
rm -rf "$dest"
mv "$new" "$dest"
