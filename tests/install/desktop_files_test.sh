#!/usr/bin/env bash
# What desktops and man read: the menu entry passes desktop-file-validate, the
# AppStream metadata appstreamcli's checks, each manual page man and groff
# without a warning, with an item for each option of its program's --help; the
# metadata's screenshots are files of the repository.
#   desktop_files_test.sh SOURCE_DIR BUILD_DIR
# Exits 77 (skipped) when a checker is not installed.
set -euo pipefail
source_dir=$1
build=$2
# shellcheck source=tests/install/x_display.sh
source "$(dirname "$0")/x_display.sh"
need_tools desktop-file-validate appstreamcli man groff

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

# The options a program's --help lists: "  OPTION [VALUE]  what it does".
help_options() {
    "$build/$1" --help | sed -En 's/^  ([-[][^ ]*( [^ ]+)*)( {2,}.*)?$/\1/p'
}

# The tags of a manual page's options, as man shows them in 80 columns:
# "--level N", "--fullscreen, --windowed", "[--replay] FILE".
page_tags() {
    LC_ALL=C MANWIDTH=80 man -l "$1" | sed -n '/^OPTIONS$/,/^[A-Z]/p' |
        sed -n 's/^       \([-[].*\)$/\1/p' | tr -s ' '
}

# Whether a tag names the option, alone or among others before a comma.
tagged() {
    local tag
    while IFS= read -r tag; do
        case ", $tag " in *", $2 "* | *", $2, "*) return 0 ;; esac
    done <<<"$1"
    return 1
}

# Each manual page: not one warning from man or groff, and an item for every
# option its program's --help lists.
for page in "$build"/dist/man/*.6; do
    name=$(basename "$page" .6)
    warnings=$({
        LC_ALL=C MANWIDTH=80 man --warnings=w -l "$page" >/dev/null
        groff -man -ww -z "$page"
    } 2>&1)
    [ -z "$warnings" ] || fail "$name.6: $warnings"
    options=$(help_options "$name")
    [ -n "$options" ] || fail "$name --help lists no option"
    tags=$(page_tags "$page")
    while IFS= read -r option; do
        tagged "$tags" "$option" || fail "$name.6 has no item for $option"
    done <<<"$options"
done
echo "desktop files and manual pages: ok"
