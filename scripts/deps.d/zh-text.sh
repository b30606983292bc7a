#!/usr/bin/env bash
# Chinese running text that Debian ships, from which the pinyin keyboard learns which word follows
# which (desktop/keyboard/pinyin_pairs.py): LibreOffice's Simplified Chinese help and its
# interface texts, the Chinese Debian Reference, New Maintainers' Guide, FAQ, Debian Edu manual,
# Administrator's Handbook and Installation Guide (HTML), and the zh_CN message catalogues of
# packages with large translations. The zh_CN man pages (manpages-zh, text-samples.sh) are the
# keyboard benchmark's and are kept apart: only the folder named of each package is unpacked, and
# none of them holds man pages. Only the text is wanted, so the .debs are fetched with
# apt-get download and only the pages, catalogues and copyright files are unpacked, into
# .cache/zh-text/<package>/ (scripts/fetch-text). Idempotent; a new list of sources refetches.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dest=$root/.cache/zh-text
# the folder under .cache/zh-text (all in one), the package and the folder of its text
sources=(
  ". libreoffice-help-zh-cn usr/share/libreoffice/help/zh-CN"
  ". debian-reference-zh-cn usr/share/debian-reference"
  ". maint-guide-zh-cn usr/share/doc/maint-guide-zh-cn/html"
  ". debian-faq-zh-cn usr/share/doc/debian/FAQ/zh-cn"
  ". libreoffice-l10n-zh-cn usr/lib/libreoffice/program/resource/zh_CN"
  ". debian-edu-doc-zh-cn usr/share/doc/debian-edu-doc-zh-cn"
  ". debian-handbook usr/share/doc/debian-handbook/html/zh-CN"
  ". installation-guide-amd64 usr/share/doc/installation-guide-amd64/zh_CN"
  ". libgtk-3-common usr/share/locale/zh_CN"
  ". dpkg usr/share/locale/zh_CN"
  ". git usr/share/locale/zh_CN"
  ". libc-l10n usr/share/locale/zh_CN"
  ". vlc-l10n usr/share/locale/zh_CN"
  ". inkscape usr/share/locale/zh_CN"
  ". gnucash-common usr/share/locale/zh_CN"
  ". evolution-common usr/share/locale/zh_CN"
  ". audacity-data usr/share/locale/zh_CN"
  ". gnome-control-center-data usr/share/locale/zh_CN"
  ". aptitude-common usr/share/locale/zh_CN"
  ". synaptic usr/share/locale/zh_CN"
  ". nautilus-data usr/share/locale/zh_CN"
  ". gedit-common usr/share/locale/zh_CN"
  ". blender-data usr/share/locale/zh_CN"
  ". gimp-data usr/share/locale/zh_CN"
  ". network-manager usr/share/locale/zh_CN"
  ". util-linux-locales usr/share/locale/zh_CN"
  ". vim-runtime usr/share/vim/vim90/lang/zh_CN.UTF-8"
  ". sudo usr/share/locale/zh_CN"
  ". gnome-software-common usr/share/locale/zh_CN"
  ". evolution-data-server-common usr/share/locale/zh_CN"
  ". mc-data usr/share/locale/zh_CN"
  ". nano usr/share/locale/zh_CN"
  ". pulseaudio usr/share/locale/zh_CN"
  ". gnome-terminal-data usr/share/locale/zh_CN"
  ". gnome-shell-common usr/share/locale/zh_CN"
  ". systemd usr/share/locale/zh_CN"
  ". gnome-maps usr/share/locale/zh_CN"
)
"$root/scripts/fetch-text" "$dest" "${sources[@]}"
