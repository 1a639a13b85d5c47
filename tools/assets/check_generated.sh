#!/bin/sh
# Runs every asset generator (tools/stages/*.py, tools/ui/*.py) on a copy of
# the tree and fails, naming the files, when what they write differs from
# what is committed: a scene or controller edited by hand, or a generator
# changed without its output. Usage: check_generated.sh SOURCE_DIR
set -eu
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$src/tools" "$src/assets" "$work/"
status=0
for script in "$work"/tools/stages/*.py "$work"/tools/ui/*.py; do
  case $(basename "$script") in kit.py|stagekit.py|uikit.py) continue ;; esac
  if ! (cd "$(dirname "$script")" && python3 "$(basename "$script")" >/dev/null); then
    echo "error: ${script#"$work"/} failed" >&2
    status=1
  fi
done
if ! diff -r -q "$src/assets" "$work/assets" >&2; then
  echo "error: the generated assets above differ from the committed ones; run their generators and commit the result" >&2
  status=1
fi
exit $status
