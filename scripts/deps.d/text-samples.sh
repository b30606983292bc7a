#!/usr/bin/env bash
# Running text that Debian ships, by language, for the keyboard: Vietnamese (the man pages of
# manpages-vi, LibreOffice's Vietnamese help, the Vietnamese New Maintainers' Guide, the Vietnamese
# message catalogues of a few packages with large translations) to count the Vietnamese keyboard
# words; Chinese (the zh_CN man pages of manpages-zh) for the pinyin benchmark's sentences. Only
# the text is wanted (not the office suite the help depends on, nor the programs), so the .debs
# are fetched with apt-get download and only those pages, catalogues and the copyright files are
# unpacked, into .cache/text/<language>/<package>/ (scripts/fetch-text). Idempotent; a new list of
# sources refetches.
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
"$root/scripts/fetch-text" "$dest" "${sources[@]}"
