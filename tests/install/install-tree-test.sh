#!/usr/bin/env bash
# cmake --install into a scratch DESTDIR: exactly the expected files, the programs stripped with
# their debug information kept in the build tree, man pages that render without a warning, and
# an xscreensaver settings file that parses and names the installed module.
#   install-tree-test.sh BUILD_DIR
source "$(dirname "$0")/common.sh"

ROOT=$SCRATCH/root
DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr >"$SCRATCH/install.log" ||
  fail "cmake --install: $(cat "$SCRATCH/install.log")"

expected="usr/bin/morvale-pack
usr/bin/morvale-render
usr/bin/morvale-studio
usr/bin/morvalesaver
usr/libexec/xscreensaver/morvalesaver
usr/share/applications/morvale-studio.desktop
usr/share/doc/morvalesaver/changelog.gz
usr/share/doc/morvalesaver/copyright
usr/share/icons/hicolor/scalable/apps/morvale-studio.svg
usr/share/man/man1/morvale-pack.1.gz
usr/share/man/man1/morvale-render.1.gz
usr/share/man/man1/morvale-studio.1.gz
usr/share/man/man1/morvalesaver.1.gz
usr/share/xscreensaver/config/morvalesaver.xml"
# The Windows player the Studio makes .scr files from, when the build names one.
if grep -q '^MORVALE_WINDOWS_PLAYER:FILEPATH=.' "$BUILD/CMakeCache.txt"; then
  expected=$(printf '%s\n%s' "$expected" usr/lib/morvalesaver/morvalesaver-i686.scr | sort)
fi
actual=$(cd "$ROOT" && find . ! -type d | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

# The module is the player itself.
[ "$(readlink -f "$ROOT/usr/libexec/xscreensaver/morvalesaver")" = "$ROOT/usr/bin/morvalesaver" ] ||
  fail "libexec/xscreensaver/morvalesaver does not lead to bin/morvalesaver"
"$ROOT/usr/libexec/xscreensaver/morvalesaver" --help | grep -q -- "--root" ||
  fail "the module's --help does not name --root"

# Release builds: no debug information in the programs, a link to it beside the build's copy.
if grep -Eq '^CMAKE_BUILD_TYPE:STRING=(Release|RelWithDebInfo|MinSizeRel)?$' "$BUILD/CMakeCache.txt" &&
   grep -q '^MORVALE_STRIP:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  for program in morvalesaver morvale-pack morvale-render morvale-studio; do
    readelf -S "$ROOT/usr/bin/$program" | grep -q '\.debug_info' && fail "$program is not stripped"
    readelf --string-dump=.gnu_debuglink "$ROOT/usr/bin/$program" | grep -q "$program.debug" ||
      fail "$program has no debug link"
    readelf -S "$BUILD/$program.debug" 2>/dev/null | grep -q '\.debug_info' || fail "$BUILD/$program.debug has no debug information"
  done
  echo "morvalesaver: $(stat -c %s "$ROOT/usr/bin/morvalesaver") bytes stripped"
fi

for page in "$ROOT"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
  name=$(basename "$page" .1.gz)
  LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$name has no NAME section"
  # The page describes every option its program's --help names. (Read once: grep -q ending a
  # pipe early would fail the pipe's writer under pipefail.)
  text=$(zcat "$page" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
  for option in $("$ROOT/usr/bin/$name" --help | grep -oE -- '(^|[ ,])--?[a-z][a-z-]+' | tr -d ' ,' | sort -u); do
    grep -q -- "$option" <<<"$text" || fail "$name.1 does not mention $option"
  done
done

# The Studio's menu entry starts the installed program with the icon installed beside it.
desktop=$ROOT/usr/share/applications/morvale-studio.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "morvale-studio.desktop does not validate"
fi
grep -q '^Exec=morvale-studio' "$desktop" || fail "the desktop file does not start morvale-studio"
[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$desktop").svg" ] ||
  fail "the desktop file names an icon that is not installed"
xmllint --noout "$ROOT/usr/share/icons/hicolor/scalable/apps/morvale-studio.svg" || fail "the icon is not well-formed SVG"

config=$ROOT/usr/share/xscreensaver/config/morvalesaver.xml
xmllint --noout "$config" || fail "morvalesaver.xml is not well-formed XML"
module=$(xmllint --xpath 'string(/screensaver/@name)' "$config")
[ "$module" = morvalesaver ] || fail "the settings file names the module '$module'"
[ -x "$ROOT/usr/libexec/xscreensaver/$module" ] || fail "no module $module in libexec/xscreensaver"
[ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$config")" = "--root" ] ||
  fail "the settings file does not start the module with --root"
[ "$(xmllint --xpath 'string(/screensaver/file/@arg)' "$config")" = "--package %" ] ||
  fail "the settings file offers no package file"
echo "install tree: $(echo "$actual" | wc -l) files as expected"
