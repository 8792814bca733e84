#!/bin/sh
# Fails when a list in the bash completion, the man page or the README no
# longer matches the program's own tables, read through its interface: the
# help (commands, options), the usage errors (batches, formats, separators),
# the config listing (settings) and the data export (data files).
#   docs_test.sh PROGRAM SOURCE_DIR
set -eu
program=$1 source=$2
completion=$source/dist/completion/landing-pages
readme=$source/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# English words, no settings file of the user's or the site's.
export LC_ALL=C LANGUAGE= HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/xdg"
status=0

# "landing-pages: generate takes one batch: a, b or c" -> "a b c"
listed() {
  sed -n "s/^landing-pages: $1 \\(.*\\)$2\$/\\1/p" | sed 's/, / /g; s/ or / /; s/ and / /'
}
words() { tr -s ' \n' '\n\n' | sed '/^$/d'; }
same() { # NAME EXPECTED ACTUAL
  if [ "$(printf '%s\n' "$2" | words)" != "$(printf '%s\n' "$3" | words)" ]; then
    echo "$1: expected [$(echo $2)], found [$(echo $3)]"
    status=1
  fi
}
sorted() { printf '%s\n' "$1" | words | sort -u | tr '\n' ' '; }

# From the program.
commands=$("$program" help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p')
batches=$("$program" generate 2>&1 | listed 'generate takes one batch:' '')
formats=$("$program" sitemap --format '' 2>&1 | listed '--format takes' ', not ""')
separators=$("$program" data --separator '' export "$work/d" 2>&1 | listed '--separator takes' ', not ""')
settings=$("$program" config | sed 's/=.*//')
files=$("$program" data export "$work/data")
options() { # the options of a help section: "Options:" or "Options for every command"
  "$program" help $1 | sed -n "/^$2/,/^\$/p" |
    awk '/^  -/ { sub(/^  /, ""); sub(/  .*/, ""); for (i = 1; i <= NF; i++) if ($i ~ /^-/) { sub(/,$/, "", $i); print $i } }'
}
shared=$(options '' 'Options for every command')
[ -n "$batches" ] && [ -n "$formats" ] && [ -n "$separators" ] && [ -n "$settings" ] && [ -n "$files" ] &&
  [ -n "$commands" ] && [ -n "$shared" ] || { echo "the program did not list its tables"; exit 1; }

# The bash completion.
value() { sed -n "s/^ *$1.*compgen -W '\\([^']*\\)'.*/\\1/p"; }
same "completion: commands" "$(sorted "$commands")" "$(sorted "$(sed -n "s/^ *local commands='\\(.*\\)'/\\1/p" "$completion")")"
same "completion: shared options" "$(sorted "$shared")" "$(sorted "$(sed -n "s/^ *local shared='\\(.*\\)'/\\1/p" "$completion")")"
same "completion: batches" "$batches" "$(value '((${#args\[@\]} == 0)) && COMPREPLY' <"$completion")"
same "completion: formats" "$formats" "$(sed -n '/^ *--format)$/{n;p}' "$completion" | value '')"
same "completion: separators" "$separators" "$(sed -n '/^ *--separator)$/{n;p}' "$completion" | value '')"
same "completion: settings" "$settings" "$(sed -n "/^ *COMPREPLY=(\$(compgen -W 'SiteBaseUrl/p" "$completion" |
  sed "s/.*-W '\\([^']*\\)'.*/\\1/")"
for command in $commands; do
  own=$(options "$command" 'Options:' | grep -v '^-h\b' || true)
  same "completion: $command's options" "$own" \
    "$(sed -n "s/^ *$command) options+=' \\(.*\\)' ;;/\\1/p" "$completion")"
done

# The man pages: the English one and its Brazilian Portuguese translation,
# whose words (and the help's placeholders) are those of the pt_BR help.
ranges=$("$program" help generate | sed -n 's/.*Use the first N places of the batch (\(.*\))\.$/\1/p')
pt_ranges=$(LC_ALL=pt_BR.UTF-8 LANGUAGE=pt_BR "$program" help generate |
  sed -n 's/.*Usa os primeiros N lugares do lote (\(.*\))\.$/\1/p')
pt_page=$(LC_ALL=pt_BR.UTF-8 LANGUAGE=pt_BR "$program" help page | sed -n 's/^Uso: landing-pages page \[[^]]*\] //p')
for man in "$source/dist/landing-pages.1" "$source/dist/landing-pages.pt_BR.1"; do
  case $man in
  *pt_BR*) page="man page (pt_BR)" oneof='é um destes:' places="lugares do lote ($pt_ranges)" ;;
  *) page="man page" oneof='is one of:' places="places of the batch ($ranges)" ;;
  esac
  same "$page: commands" "$(sorted "$commands")" \
    "$(sorted "$(sed -n 's/^\.B landing-pages \([a-z][a-z]*\).*/\1/p' "$man")")"
  same "$page: batches in the synopsis" "$batches" "$(sed -n '/^\.B landing-pages generate$/{n;p}' "$man" |
    sed 's/^\.BR //; s/ | / /g')"
  same "$page: batches described" "$batches" "$(sed -n "/^$oneof\$/,/^\\.RE\$/s/^\\.B \\(.*\\)/\\1/p" "$man")"
  sed -n 's/.*--format " " \(.*\)/\1/p; s/.*\\-\\-format " " \(.*\)/\1/p' "$man" | sed 's/ ]$//' | while read -r line; do
    [ "$(echo $line | sed 's/ | / /g')" = "$(echo $formats)" ] || { echo "$page: formats: $line"; echo x >"$work/failed"; }
  done
  grep -qF "$places" "$man" || { echo "$page: --places ranges are not \"$places\""; status=1; }
  for key in $settings; do
    grep -qx "\\.B $key" "$man" || { echo "$page: setting $key is not described"; status=1; }
  done
done
[ -n "$pt_page" ] && same "man page (pt_BR): page's arguments" "$pt_page" \
  "$(sed -n '/^\.B landing-pages page$/{n;s/^\.I //;p}' "$source/dist/landing-pages.pt_BR.1")" ||
  { echo "man page (pt_BR): no Portuguese help for page"; status=1; }

# The README's command line section.
section=$(sed -n '/^## Command line$/,/^## [^C]/p' "$readme")
same "README: commands" "$(sorted "$commands")" \
  "$(sorted "$(printf '%s\n' "$section" | sed -n 's/^    landing-pages \([a-z][a-z]*\) .*/\1/p')")"
same "README: batches" "$batches" "$(printf '%s\n' "$section" | sed -n 's/^    landing-pages generate \([a-z-]*\) .*/\1/p')"
same "README: formats" "$formats" "$(sed -n 's/^    landing-pages sitemap \[--format \([^]]*\)\].*/\1/p' "$readme" |
  tr '|' ' ')"
same "README: data files" "$files" "$(sed -n 's/^| `\([^`]*\)` |.*/\1/p' "$readme")"
# Each data file's columns, as its export's header row has them ("the same"
# as the row above).
sed -n 's/^| `\([^`]*\.csv\)` | \([^|]*\) |.*/\1 \2/p' "$readme" | while read -r file columns; do
  [ "$columns" = "the same" ] && columns=$previous
  previous=$columns
  header=$(head -n 1 "$work/data/$file" | sed 's/^\xef\xbb\xbf//; s/\r$//')
  [ "$columns" = "\`$header\`" ] || { echo "README: $file's columns: expected $header, found $columns"; echo x >"$work/failed"; }
done
same "README: settings file" "$settings" "$(sed -n '/^    \[General\]$/,/^$/s/^    \([A-Za-z]*\)=.*/\1/p' "$readme")"
same "README: settings described" "$settings" "$(sed -n 's/^- `\([A-Z][A-Za-z]*\)`: .*/\1/p' "$readme")"

[ -e "$work/failed" ] && status=1
exit $status
