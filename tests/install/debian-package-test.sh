#!/usr/bin/env bash
# The Debian package: CPack builds it from the build tree, lintian finds no error, its
# dependencies come from the shared libraries, and unpacked into a scratch root (dpkg -x) its
# programs answer --help and play a short show.
#   debian-package-test.sh BUILD_DIR
source "$(dirname "$0")/common.sh"

cpack --config "$BUILD/CPackConfig.cmake" -B "$SCRATCH/deb" >"$SCRATCH/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$SCRATCH/cpack.log")"
deb=$(ls "$SCRATCH"/deb/morvalesaver_*.deb) || fail "cpack made no morvalesaver package"

lintian --fail-on error "$deb" >"$SCRATCH/lintian.log" 2>&1 || fail "lintian: $(cat "$SCRATCH/lintian.log")"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libgtk-3-0 libgstreamer1.0-0 libjpeg62-turbo libgif7; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

ROOT=$SCRATCH/root
dpkg -x "$deb" "$ROOT"
for program in morvalesaver morvale-pack morvale-render morvale-studio; do
  "$ROOT/usr/bin/$program" --help >"$SCRATCH/help.txt" || fail "$program --help failed"
  grep -q "^Usage" "$SCRATCH/help.txt" || fail "$program --help prints no usage"
done

# A screen saver made with the installed morvale-pack carries the installed (stripped) player.
make_show "$ROOT/usr/bin/morvale-pack" "$SCRATCH/show" 2080C0
player_size=$(stat -c %s "$ROOT/usr/bin/morvalesaver")
show_size=$(stat -c %s "$SCRATCH/show")
((show_size > player_size && show_size < player_size + 64 * 1024)) ||
  fail "the screen saver is $show_size bytes, the installed player $player_size"

# Built with the Windows player (`./run deb` names it), the package holds it where the Studio
# looks, and morvale-pack makes a .scr of it that carries the same package as the Linux saver.
windows_player=$(sed -n 's/^MORVALE_WINDOWS_PLAYER:FILEPATH=//p' "$BUILD/CMakeCache.txt")
installed_scr=$ROOT/usr/lib/morvalesaver/morvalesaver-i686.scr
if [ -n "$windows_player" ]; then
  cmp -s "$windows_player" "$installed_scr" || fail "the package does not carry $windows_player as $installed_scr"
  make_show "$ROOT/usr/bin/morvale-pack" "$SCRATCH/show.scr" 2080C0 --player "$installed_scr"
  scr_size=$(stat -c %s "$installed_scr")
  cmp -s <(tail -c +$((scr_size + 1)) "$SCRATCH/show.scr") <(tail -c +$((player_size + 1)) "$SCRATCH/show") ||
    fail "the .scr does not carry the Linux saver's package"
  echo "the package carries the Windows player ($scr_size bytes)"
else
  [ ! -e "$installed_scr" ] || fail "$installed_scr installed though the build names no Windows player"
fi

start_private_x 320x200
export XDG_RUNTIME_DIR=$SCRATCH/run XDG_CONFIG_HOME=$SCRATCH/config TMPDIR=$SCRATCH
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$SCRATCH/show" /s >"$SCRATCH/show.log" 2>&1 &
show=$!
CLEANUP+=("kill $show")
wait_until 10 pixel_is 160 100 2080C0 || fail "the show did not draw its picture: $(cat "$SCRATCH/show.log"); $(x_server_state)"
kill -TERM $show
status=0
wait $show || status=$?
[ $status -eq 0 ] || fail "the show ended with $status after SIGTERM: $(cat "$SCRATCH/show.log")"
[ ! -e "$XDG_RUNTIME_DIR/screensavertempdirectory" ] || fail "the show left its work directory"
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, lintian clean of errors; player $player_size bytes"
