#!/bin/sh
# What a distribution and a software centre check of the installed files and
# of the Debian package, with their own tools. A check whose tool is missing
# says so and exits 77, which CTest shows as skipped, never as passed.
#
# Usage: package_test.sh CHECK CMAKE CPACK BUILD_DIR
#   appstream     the metainfo, alone and beside the menu entry it names
#                 (appstreamcli validate and validate-tree, no network)
#   lintian       the .deb made by cpack: no error, no warning with --pedantic
#   package-times the .deb made twice with SOURCE_DATE_EPOCH set, a while
#                 apart: the same bytes, every file dated SOURCE_DATE_EPOCH,
#                 and no path of the build or source tree in any file
set -eu
check=$1
cmake=$2
cpack=$3
build=$(cd "$4" && pwd -P)
source=$(cd "$(dirname "$0")/.." && pwd -P)

skip() {
    echo "SKIPPED: $* (scripts/setup installs it)"
    exit 77
}
need() {
    command -v "$1" >/dev/null 2>&1 || skip "$1 not found"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Builds the package into folder $1 (made), as a packager does.
make_package() {
    mkdir -p "$1"
    "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$1" >"$1/cpack.log" 2>&1 ||
        { cat "$1/cpack.log"; echo "FAIL: cpack"; exit 1; }
    ls "$1"/*.deb
}

case $check in
appstream)
    need appstreamcli
    env -u DESTDIR "$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" ||
        { cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1; }
    set -- "$tmp"/prefix/share/metainfo/*.metainfo.xml
    [ -f "$1" ] || { echo "FAIL: no metainfo installed"; exit 1; }
    appstreamcli validate --no-net "$@"
    appstreamcli validate-tree --no-net "$tmp/prefix"
    ;;
lintian)
    need lintian
    need dpkg-shlibdeps
    deb=$(make_package "$tmp/deb")
    # Info-level tags are listed but do not fail.
    lintian --pedantic --info --tag-display-limit 0 --fail-on error,warning "$deb"
    # Both manual pages, where man -L finds each.
    for page in man1 pt_BR/man1; do
        dpkg-deb -c "$deb" | grep -q " \./usr/share/man/$page/landing-pages\.1\.gz\$" ||
            { echo "FAIL: the package has no usr/share/man/$page/landing-pages.1.gz"; exit 1; }
    done
    echo "lintian: no error or warning"
    ;;
package-times)
    need dpkg-deb
    need dpkg-shlibdeps
    export SOURCE_DATE_EPOCH=1765713600
    first=$(make_package "$tmp/first")
    sleep 1.1
    second=$(make_package "$tmp/second")
    failed=0
    cmp "$first" "$second" || { echo "FAIL: two packages of one build differ"; failed=1; }
    # Every member dated SOURCE_DATE_EPOCH (2025-12-14 12:00 UTC).
    TZ=UTC dpkg-deb --fsys-tarfile "$first" | TZ=UTC tar -tvf - >"$tmp/list"
    if grep -v ' 2025-12-14 12:00 ' "$tmp/list"; then
        echo "FAIL: files not dated SOURCE_DATE_EPOCH"
        failed=1
    fi
    dpkg-deb -x "$first" "$tmp/root"
    for tree in "$build" "$source"; do
        if grep -rlF "$tree" "$tmp/root"; then
            echo "FAIL: the files above hold the path $tree"
            failed=1
        fi
    done
    [ "$failed" = 0 ] && echo "the same package twice, dated SOURCE_DATE_EPOCH, with no build path"
    exit "$failed"
    ;;
*)
    echo "package_test.sh: unknown check $check"
    exit 2
    ;;
esac
