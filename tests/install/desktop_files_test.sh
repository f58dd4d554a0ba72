#!/usr/bin/env bash
# What desktops and man read: the menu entry passes desktop-file-validate, the
# AppStream metadata appstreamcli's checks, each manual page man without a
# warning; the metadata's screenshots are files of the repository.
#   desktop_files_test.sh SOURCE_DIR BUILD_DIR
# Exits 77 (skipped) when a checker is not installed.
set -euo pipefail
source_dir=$1
build=$2
# shellcheck source=tests/install/x_display.sh
source "$(dirname "$0")/x_display.sh"
need_tools desktop-file-validate appstreamcli man

id=org.zyndrax.Zyndrax
entry=$source_dir/dist/$id.desktop
metainfo=$build/dist/$id.metainfo.xml
desktop-file-validate "$entry" || fail "$entry"
grep -qx "Icon=$id" "$entry" || fail "the menu entry's icon is not $id"
appstreamcli validate --no-net "$metainfo" || fail "$metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"

homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
shots=$(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$metainfo")
[ -n "$shots" ] || fail "the metadata has no screenshot"
for url in $shots; do
    file=${url#"$homepage"}
    [ "$file" != "$url" ] && [ -f "$source_dir/$file" ] ||
        fail "the screenshot $url is not a file of the repository under $homepage"
done

for page in "$build"/dist/man/*.6; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
echo "desktop files and manual pages: ok"
