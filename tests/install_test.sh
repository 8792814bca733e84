#!/bin/sh
# Installs the build into a temporary prefix and runs the installed program
# from another folder: it must start, load its core library and its window
# module from the prefix (never from the build tree), keep the widget
# libraries out of the command line, and put the desktop files where desktops
# look for them.
#
# Usage: install_test.sh CMAKE BUILD_DIR; the layout comes in the environment
# (VERSION, BINDIR, PKGLIBDIR, DATADIR, MANDIR, WINDOW_MODULE, and
# DESKTOP_FILE_VALIDATE when that tool is there).
set -eu
cmake=$1
build=$(cd "$2" && pwd -P)

tmp=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
elsewhere=$tmp/elsewhere
mkdir "$elsewhere"
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
# The files the dynamic loader started, with their paths resolved, from the
# LD_DEBUG=files output of one run.
loaded() {
    cat "$@" | sed -n 's/.*calling init: \([^ ]*\).*/\1/p' | while read -r file; do readlink -f "$file"; done
}

env -u DESTDIR "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

program=$prefix/$BINDIR/landing-pages
for file in "$BINDIR/landing-pages" "$PKGLIBDIR/$WINDOW_MODULE" "$PKGLIBDIR/$SFTP_MODULE" "$PKGLIBDIR/$FTP_MODULE" "$PKGLIBDIR/$WORKBOOK_MODULE" \
    "$DATADIR/applications/landing-pages.desktop" \
    "$DATADIR/icons/hicolor/scalable/apps/landing-pages.svg" \
    "$DATADIR/icons/hicolor/48x48/apps/landing-pages.png" \
    "$MANDIR/man1/landing-pages.1.gz" "$MANDIR/pt_BR/man1/landing-pages.1.gz" \
    "$DATADIR/bash-completion/completions/landing-pages" \
    "$DATADIR/doc/landing-pages/copyright" "$DATADIR/doc/landing-pages/changelog.gz" \
    "$DATADIR/metainfo/com.example.landing_pages.metainfo.xml"; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ "$failed" = 0 ] || exit 1

# The command line, from another folder: its version, with no widget library
# loaded, and nothing taken from the build tree.
cd "$elsewhere"
if ! LD_DEBUG=files LD_DEBUG_OUTPUT=$tmp/cli "$program" --version >"$tmp/version" 2>"$tmp/version.err"; then
    cat "$tmp/version.err" >&2
    fail "--version exited non-zero"
fi
grep -q "$VERSION" "$tmp/version" || fail "--version printed: $(cat "$tmp/version")"
loaded "$tmp"/cli.* >"$tmp/cli.log"
! grep -q 'liblandingcore' "$tmp/cli.log" || fail "the program loaded a core library: the core is in the program"
! grep -q 'libQt6\(Gui\|Widgets\)' "$tmp/cli.log" || fail "the command line loaded the widget libraries"

# A workbook: the module that writes it comes from the prefix too, found from
# the installed program's own path even when it was started by its bare name
# through PATH, as a user starts it.
if ! PATH=$prefix/$BINDIR:$PATH LD_DEBUG=files LD_DEBUG_OUTPUT=$tmp/workbook \
    landing-pages data export "$tmp/site.ods" >/dev/null 2>"$tmp/workbook.err"; then
    cat "$tmp/workbook.err" >&2
    fail "data export to a workbook exited non-zero"
fi
loaded "$tmp"/workbook.* >"$tmp/workbook.log"
grep -qx "$prefix/$PKGLIBDIR/$WORKBOOK_MODULE" "$tmp/workbook.log" || fail "the workbook module was not loaded from the prefix"

# Publishing: the SFTP module comes from the prefix and says why it cannot
# connect (nothing listens on port 1); a missing FTP module is a failure that
# names where it belongs, not a crash.
mkdir -p "$tmp/site/chacaras"
echo '<?php ?>' >"$tmp/site/chacaras/a.php"
status=0
HOME=$tmp LD_DEBUG=files LD_DEBUG_OUTPUT=$tmp/sftp "$program" publish --site-root "$tmp/site" \
    --publish-url sftp://user@127.0.0.1:1/x/ </dev/null >/dev/null 2>"$tmp/sftp.err" || status=$?
loaded "$tmp"/sftp.* >"$tmp/sftp.log"
[ "$status" = 1 ] || fail "publish to a closed port exited $status: $(cat "$tmp/sftp.err")"
grep -qx "$prefix/$PKGLIBDIR/$SFTP_MODULE" "$tmp/sftp.log" || fail "the SFTP module was not loaded from the prefix"
! grep -q "$FTP_MODULE" "$tmp/sftp.log" || fail "an SFTP publish loaded the FTP module"
grep -q '127.0.0.1' "$tmp/sftp.err" || fail "publish to a closed port said: $(cat "$tmp/sftp.err")"
rm "$prefix/$PKGLIBDIR/$FTP_MODULE"
status=0
HOME=$tmp "$program" publish --site-root "$tmp/site" --publish-url ftp://user@127.0.0.1:1/x/ </dev/null \
    >/dev/null 2>"$tmp/ftp.err" || status=$?
[ "$status" = 1 ] || fail "publish without its module exited $status: $(cat "$tmp/ftp.err")"
grep -q "cannot load the publishing module: $prefix/.*$PKGLIBDIR/$FTP_MODULE:" "$tmp/ftp.err" ||
    fail "publish without its module said: $(cat "$tmp/ftp.err")"

# The window: with no display the module says so and stops, which shows the
# program found and ran it; its libraries come from the prefix.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C LD_DEBUG=files LD_DEBUG_OUTPUT=$tmp/window \
    "$program" >/dev/null 2>"$tmp/window.err" || status=$?
loaded "$tmp"/window.* >"$tmp/window.log"
[ "$status" = 2 ] || fail "the window without a display exited $status"
grep -q 'DISPLAY' "$tmp/window.err" || fail "the window module did not run: $(cat "$tmp/window.err")"
grep -qx "$prefix/$PKGLIBDIR/$WINDOW_MODULE" "$tmp/window.log" || fail "the window module was not loaded from the prefix"
! grep -q "^$build/" "$tmp/cli.log" "$tmp/workbook.log" "$tmp/window.log" || fail "a library was loaded from the build tree"

# The manual page in each language, as man finds it under the prefix.
if command -v man >/dev/null 2>&1; then
    for language in en pt_BR; do
        MANPATH=$prefix/$MANDIR MANWIDTH=80 man -L "$language" landing-pages >"$tmp/man.$language" 2>&1 ||
            fail "man -L $language landing-pages: $(cat "$tmp/man.$language")"
    done
    grep -q '^SYNOPSIS' "$tmp/man.en" || fail "man -L en landing-pages is not the English page"
    grep -q '^SINOPSE' "$tmp/man.pt_BR" || fail "man -L pt_BR landing-pages is not the Brazilian Portuguese page"
fi

if [ -n "${DESKTOP_FILE_VALIDATE:-}" ]; then
    "$DESKTOP_FILE_VALIDATE" "$prefix/$DATADIR/applications/landing-pages.desktop" || fail "desktop-file-validate"
fi

[ "$failed" = 0 ] && echo "installed and ran from $prefix"
exit "$failed"
