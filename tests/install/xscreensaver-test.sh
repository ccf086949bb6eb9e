#!/usr/bin/env bash
# The real xscreensaver starts the installed player from the command line its settings file
# gives, the player draws the show into xscreensaver's window, and ends cleanly when
# xscreensaver stops it. xscreensaver refuses to run modules as root: run as root, the test runs
# it as the user morvale-test (./run setup creates it).
#   xscreensaver-test.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
TEST_USER=morvale-test

ROOT=$SCRATCH/root
DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr >/dev/null || fail "cmake --install failed"
make_show "$ROOT/usr/bin/morvale-pack" "$SCRATCH/show.scr" 30A050 --bare

# The module's command line as xscreensaver's settings program makes it from the settings
# file: the program, its fixed arguments, and the package file chosen in the file field.
config=$ROOT/usr/share/xscreensaver/config/morvalesaver.xml
command="$(xmllint --xpath 'string(/screensaver/@name)' "$config")"
command+=" $(xmllint --xpath 'string(/screensaver/command/@arg)' "$config")"
file_arg=$(xmllint --xpath 'string(/screensaver/file/@arg)' "$config")
command+=" ${file_arg/\%/$SCRATCH/show.scr}"

# ~/.xscreensaver made by the README's steps, typed as written there (with this test's screen
# saver for the README's path): once over a file with xscreensaver's whole programs: list, as
# xscreensaver-settings writes it, once over a file without one.
README=$(dirname "$0")/../../README.md
readme_command() {
  local line
  line=$(grep -m1 -F -- "$1" "$README") || fail "README has no step starting '$1'"
  line=${line#"${line%%[! ]*}"}
  echo "${line//\/home\/ann\/shows\/harbour.scr/$SCRATCH/show.scr}"
}
add_to_list=$(readme_command "sed -i '/^programs:/a")
start_list=$(readme_command "printf '%s\\n' 'programs:")

HOME_DIR=$SCRATCH/home
mkdir -p "$HOME_DIR" "$HOME_DIR/run"
chmod 700 "$HOME_DIR/run"
settings() {
  printf '%s\n' "mode: one" "selected: 0" "lock: False" "fade: False" "unfade: False" \
    "splash: False" "timeout: 1:00:00" >"$HOME_DIR/.xscreensaver"
}
with_whole_list() {
  settings
  sed -n '/^\*programs:/,/[^\\]$/p' /etc/X11/app-defaults/XScreenSaver | sed 's/^\*programs:/programs:/' \
    >>"$HOME_DIR/.xscreensaver"
  HOME=$HOME_DIR bash -c "$add_to_list" || fail "'$add_to_list' failed"
}
without_list() {
  settings
  HOME=$HOME_DIR bash -c "$start_list" || fail "'$start_list' failed"
}

as_user=()
user_name=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  id "$TEST_USER" >/dev/null 2>&1 || fail "no user $TEST_USER to run xscreensaver as (./run setup creates it)"
  user_name=$TEST_USER
  as_user=(setpriv --reuid="$(id -u "$TEST_USER")" --regid="$(id -g "$TEST_USER")" --clear-groups)
fi

start_private_x 320x200
# xscreensaver puts its own module folder first on the PATH; the installed one comes next.
user_env=(env -i HOME="$HOME_DIR" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$HOME_DIR/run"
          XDG_CONFIG_HOME="$HOME_DIR/config" TMPDIR="$HOME_DIR"
          MORVALE_AUDIO_SINK="${MORVALE_AUDIO_SINK:-fakesink}"
          PATH="$ROOT/usr/libexec/xscreensaver:$ROOT/usr/bin:/usr/bin:/bin")
run_as_user() { "${as_user[@]}" "${user_env[@]}" "$@"; }

# xscreensaver with ~/.xscreensaver as $1 makes it: the module it starts is the installed
# player with the settings file's command line, draws the show and ends cleanly when stopped.
play_under_xscreensaver() {
  "$1"
  [ "$(id -u)" -ne 0 ] || chown -R "$TEST_USER:" "$HOME_DIR"
  local log_file=$SCRATCH/xscreensaver-$1.log daemon module
  "${as_user[@]}" "${user_env[@]}" xscreensaver -no-splash -verbose >"$log_file" 2>&1 &
  daemon=$!
  CLEANUP+=("kill $daemon")
  log() { cat "$log_file"; }
  # Asked too early, xscreensaver-command finds no daemon; the daemon is ready once it has
  # looked at the input devices.
  wait_until 20 grep -qs "XInput version" "$log_file" || fail "$1: xscreensaver did not start: $(log)"

  run_as_user xscreensaver-command -activate >/dev/null || fail "$1: xscreensaver-command -activate failed"
  module_pid() { # the player started by xscreensaver's display process, a child of the daemon
    local child
    for child in $(pgrep -P "$daemon"); do
      pgrep -P "$child" -x morvalesaver && return 0
    done
    return 1
  }
  wait_until 20 module_pid >/dev/null || fail "$1: xscreensaver started no morvalesaver: $(log)"
  module=$(module_pid)
  wait_until 20 pixel_is 160 100 30A050 || fail "$1: the module did not draw the show (the screen shows $(pixel_at 160 100), the module $([ -e /proc/$module ] && echo runs || echo ended)): $(log)"
  [ "$(readlink -f "/proc/$module/exe")" = "$ROOT/usr/bin/morvalesaver" ] ||
    fail "$1: xscreensaver ran $(readlink -f "/proc/$module/exe"), not the installed player"
  [ "$(tr '\0' ' ' <"/proc/$module/cmdline")" = "$command " ] ||
    fail "$1: the module runs as '$(tr '\0' ' ' <"/proc/$module/cmdline")', not '$command'"

  ! grep -qi "unparsable\|unrecognized" "$log_file" || fail "$1: xscreensaver did not read all of ~/.xscreensaver: $(log)"
  run_as_user xscreensaver-command -deactivate >/dev/null || fail "$1: xscreensaver-command -deactivate failed"
  # A zombie waiting for its parent counts as ended.
  module_ended() { [ ! -e "/proc/$module" ] || grep -q '^State:.*zombie' "/proc/$module/status"; }
  wait_until 10 module_ended || fail "$1: the module still runs after xscreensaver stopped it"
  # Its exit code goes to xscreensaver, which does not always wait for it; the work directory,
  # removed by the show's own teardown, tells that it ended cleanly.
  [ -z "$(ls "$HOME_DIR/run" | grep screensavertempdirectory)" ] || fail "$1: the module left its work directory"

  run_as_user xscreensaver-command -exit >/dev/null || true
  wait_until 10 [ ! -e "/proc/$daemon" ] || kill "$daemon" 2>/dev/null || true
  wait_until 10 [ ! -e "/proc/$daemon" ] || true
}

play_under_xscreensaver with_whole_list
play_under_xscreensaver without_list
echo "xscreensaver $(xscreensaver --version 2>&1 | grep -o '[0-9][0-9.]*' | head -1) ran '$command' as $user_name from either ~/.xscreensaver the README's steps make, and stopped it"
