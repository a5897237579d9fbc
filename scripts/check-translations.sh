#!/usr/bin/env bash
# Fails when a translation file has an unfinished or empty entry, or does not match the code's
# texts: lupdate, run on a copy of it, must leave it as it is (no text added, none dropped).
# Usage: check-translations.sh SOURCE_DIR LUPDATE
set -euo pipefail

root=$1
lupdate=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

status=0
for ts in "$root"/translations/*.ts; do
    name=$(basename "$ts")
    if grep -nE 'type="(unfinished|vanished|obsolete)"|<translation/>|<translation></translation>' "$ts"; then
        echo "$name: the entries above are not translated" >&2
        status=1
    fi
    cp "$ts" "$tmp/$name"
    (cd "$root" && "$lupdate" -silent -no-obsolete -locations none src -ts "$tmp/$name")
    if ! diff -u "$ts" "$tmp/$name" >&2; then
        echo "$name: the code's texts differ from it; run" \
            "'cmake --build build --target update_translations' and translate" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "translations complete: $(ls "$root"/translations/*.ts | wc -l) files"
exit $status
