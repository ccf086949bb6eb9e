# Shared by the install tests: failing with a message, a scratch directory removed on exit, a
# private X server, and reading the screen. Source it; $1 of the test is the build directory.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

BUILD=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
# World-readable, so a test user other than the one running the test can read what is in it.
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/morvale-install-test.XXXXXX")
chmod 755 "$SCRATCH"
CLEANUP=()
cleanup() {
  local i
  for ((i = ${#CLEANUP[@]} - 1; i >= 0; i--)); do eval "${CLEANUP[i]}" 2>/dev/null || true; done
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Polls a command every 50 ms until it succeeds or $1 seconds have passed; whether it succeeded.
wait_until() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000)); shift
  until "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.05
  done
}

# Starts a private X server of $1 (WxH) and sets DISPLAY; it ends with the test.
source "$(dirname "${BASH_SOURCE[0]}")/../../cmake/private-xvfb"
start_private_x() {
  private_xvfb_start --size "$1" --log "$SCRATCH/xvfb.log" || fail "no private X server started"
  CLEANUP+=(private_xvfb_stop)
}

# What a failure message says of the private X server.
x_server_state() {
  echo "X server $DISPLAY: $([ -e "/proc/$XVFB_PID" ] && echo runs || echo ended)," \
    "socket $(ls -l "/tmp/.X11-unix/X${DISPLAY#:}" 2>&1), log: $(cat "$SCRATCH/xvfb.log")," \
    "xdpyinfo: $(xdpyinfo 2>&1 | head -2 | tr "\n" " ")"
}

# The colour of one screen pixel as RRGGBB; whether the pixel at $1,$2 is $3.
pixel_at() { import -window root -crop "1x1+$1+$2" -depth 8 -format '%[hex:u.p{0,0}]' info: 2>/dev/null; }
pixel_is() { [ "$(pixel_at "$1" "$2")" = "$3" ]; }

# Writes a one-picture show, a solid colour RRGGBB ($3), to $2 with the morvale-pack $1; further
# arguments go to morvale-pack build (--bare: the package alone; none: its own player appended).
make_show() {
  local pack=$1 out=$2 colour=$3; shift 3
  local dir=$SCRATCH/show-source
  mkdir -p "$dir"
  convert -size 64x48 "xc:#$colour" -type TrueColor "BMP3:$dir/picture.bmp"
  cat >"$dir/source.ini" <<INI
[Identify]
Id=install-test
[Picture]
ShowImageRandomly=0
ImageCount=1
[Pictures]
File0=picture.bmp
File0TransitionMode=-2
INI
  "$pack" build "$dir/source.ini" "$out" "$@" >/dev/null || fail "morvale-pack build $out failed"
}
