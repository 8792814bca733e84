#!/bin/sh
# Runs the README's quick start as an operator would type it, in a fresh home
# folder with no settings file, and checks that it gives the pages and the
# sitemap it promises, with nothing said on standard error.
#   quickstart_test.sh PROGRAM README
set -eu
program=$1 readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The indented lines of the section's first block of commands.
awk '/^## /{inside = ($0 == "## Quick start")} inside && /^    /{print substr($0, 5); found = 1; next}
     found && inside && !/^    /{exit}' "$readme" >"$work/commands"
[ -s "$work/commands" ] || { echo "no commands under '## Quick start' in $readme"; exit 1; }

mkdir "$work/home"
export HOME="$work/home" XDG_CONFIG_DIRS="$work/home/xdg"
unset XDG_CONFIG_HOME
PATH="$(dirname "$program"):$PATH"
cd "$HOME"
while IFS= read -r command; do
  echo "\$ $command"
  sh -euc "$command" >"$work/out" 2>"$work/err" || { cat "$work/err"; echo "failed: $command"; exit 1; }
  if [ -s "$work/err" ]; then
    cat "$work/err"; echo "said something on standard error: $command"; exit 1
  fi
done <"$work/commands"

pages=$(find "$HOME/site/chacaras" -name '*.php' | wc -l)
listed=$(grep -c '<url>' "$HOME/site/sitemap.xml")
[ "$pages" -eq 1408 ] || { echo "expected 1408 pages, found $pages"; exit 1; }
[ "$listed" -eq 1408 ] || { echo "expected 1408 pages in sitemap.xml, found $listed"; exit 1; }
grep -q 'https://www.example.com.br/chacaras/' "$HOME/site/sitemap.xml" || { echo "sitemap.xml lacks the address set"; exit 1; }
echo "quick start: $pages pages, sitemap.xml of $listed"
