#!/usr/bin/env bash
# The hand-written files the package installs: manual pages free of
# warnings, menu entries that desktop-file-validate accepts, icons that are
# well-formed SVG.
set -euo pipefail
source_dir=$1
status=0
for page in "$source_dir"/tools/bcgen/bcgen.1 "$source_dir"/tools/tagpress-batch/tagpress-batch.1; do
  warnings=$( { groff -man -ww -z "$page" 2>&1; MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null; } || echo "failed")
  if [[ -n $warnings ]]; then
    echo "$page: $warnings" >&2
    status=1
  fi
done
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate is missing: run scripts/bootstrap" >&2; exit 1; }
for entry in "$source_dir"/desktop/*.desktop; do
  desktop-file-validate "$entry" || status=1
  icon=$(sed -n 's/^Icon=//p' "$entry")
  svg="$source_dir/desktop/$icon.svg"
  if ! /usr/bin/python3 -c 'import sys, xml.dom.minidom as m; d = m.parse(sys.argv[1]); sys.exit(d.documentElement.tagName != "svg")' "$svg"; then
    echo "$entry: its icon $svg is not an SVG picture" >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "manual pages, menu entries and icons are sound"
exit $status
