#!/usr/bin/env bash
# Running text that Debian ships, by language, for the keyboard: Vietnamese (the man pages of
# manpages-vi, LibreOffice's Vietnamese help, the Vietnamese New Maintainers' Guide, the Vietnamese
# message catalogues of a few packages with large translations) to count the Vietnamese keyboard
# words; Chinese (the zh_CN man pages of manpages-zh) for the pinyin benchmark's sentences. Only
# the text is wanted (not the office suite the help depends on, nor the programs), so the .debs
# are fetched with apt-get download and only those pages, catalogues and the copyright files are
# unpacked, into .cache/text/<language>/<package>/. Idempotent; a new list of sources refetches.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dest=$root/.cache/text
# language, package and the folder of its text
sources=(
  "vi manpages-vi usr/share/man/vi"
  "vi libreoffice-help-vi usr/share/libreoffice/help/vi"
  "vi maint-guide-vi usr/share/doc/maint-guide-vi/html"
  "vi git usr/share/locale/vi"
  "vi coreutils usr/share/locale/vi"
  "vi libc-l10n usr/share/locale/vi"
  "vi dpkg usr/share/locale/vi"
  "vi bash usr/share/locale/vi"
  "vi libgtk-3-common usr/share/locale/vi"
  "zh manpages-zh usr/share/man/zh_CN"
)
stamp=$(printf '%s\n' "${sources[@]}")
[ -f "$dest/sources" ] && [ "$(cat "$dest/sources")" = "$stamp" ] && exit 0
packages=()
for s in "${sources[@]}"; do
  read -r _ p _ <<<"$s"
  packages+=("$p")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "hmi: fetching text (${packages[*]}) into .cache"
(cd "$work" && apt-get download -q "${packages[@]}" >/dev/null 2>&1) ||
  { apt-get update -q >/dev/null && (cd "$work" && apt-get download -q "${packages[@]}" >/dev/null); }
new=$dest.new
rm -rf "$new"
for s in "${sources[@]}"; do
  read -r lang p dir <<<"$s"
  mkdir -p "$new/$lang"
  dpkg-deb -x "$(ls "$work/${p}"_*.deb)" "$work/$p"
  cp -r "$work/$p/$dir" "$new/$lang/$p"
  # the text only: pages and catalogues
  find "$new/$lang/$p" -type f ! -name '*.html' ! -name '*.gz' ! -name '*.mo' -delete
  cp "$work/$p/usr/share/doc/$p/copyright" "$new/$lang/$p.copyright"
  rm -rf "${work:?}/$p"
done
printf '%s\n' "$stamp" >"$new/sources"
rm -rf "$dest"
mv "$new" "$dest"
