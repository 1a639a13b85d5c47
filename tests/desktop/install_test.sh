#!/bin/sh
# Installs the build into a scratch prefix and runs the installed game from
# there: --version must name the installed assets (found from the program's
# own place, not the source tree), the desktop entry and icon must be in
# place, and the installed pasture-lab must play a stage on them.
# Usage: install_test.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "error: $*" >&2; exit 1; }
for f in bin/pasture bin/pasture-lab share/applications/pasture.desktop \
         share/icons/hicolor/256x256/apps/pasture.png share/pasture/assets/scenes/Stage01.json \
         share/pasture/generated/fonts/NotoSans.ttf; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
version=$("$prefix/bin/pasture" --version) || fail "pasture --version failed"
echo "$version"
echo "$version" | head -n 1 | grep -q '^pasture [0-9]' || fail "no version line"
echo "$version" | grep -qx "assets: $prefix/share/pasture/assets" || fail "the installed game does not use its installed assets"
grep -q '^Exec=pasture$' "$prefix/share/applications/pasture.desktop" || fail "the desktop entry does not start pasture"
# Moved elsewhere, the installation still finds its own data.
mkdir "$prefix/moved"
cp -R "$prefix/bin" "$prefix/share" "$prefix/moved/"
"$prefix/moved/bin/pasture" --version | grep -qx "assets: $prefix/moved/share/pasture/assets" ||
  fail "a moved installation does not find its data"
XDG_DATA_HOME="$prefix/data" "$prefix/bin/pasture-lab" run Stage01 --seconds 2 >"$prefix/run.json" || fail "the installed pasture-lab could not play Stage01"
grep -q '"errors": \[\]' "$prefix/run.json" || fail "the installed run logged errors: $(cat "$prefix/run.json")"
echo "installed and ran from $prefix"
