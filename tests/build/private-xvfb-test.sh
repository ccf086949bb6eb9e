#!/usr/bin/env bash
# cmake/private-xvfb, the X server of the tests and measurements: the screen asked for, Xvfb's own
# options passed on, the command's exit code, and no server, lock file or socket left however it
# ends: the command done, the keeper asked to stop, the caller or the keeper killed outright, a
# server that cannot start.
set -euo pipefail
LAUNCHER=$(cd "$(dirname "$0")/../.." && pwd)/cmake/private-xvfb

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

# Whether server $2 of display $1 has ended and left neither its lock file nor its socket,
# within 3 s.
gone() {
  local i
  for i in $(seq 60); do
    if { [ ! -e "/proc/$2" ] || grep -q '^State:.*zombie' "/proc/$2/status" 2>/dev/null; } &&
      [ ! -e "/tmp/.X${1#:}-lock" ] && [ ! -e "/tmp/.X11-unix/X${1#:}" ]; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# With a command: the screen and options asked for, the exit code, nothing left.
out=$("$LAUNCHER" --size 320x200 --depth 16 -extension MIT-SHM -- bash -c \
  'echo "$DISPLAY $(pgrep -n -x Xvfb)"; xdpyinfo -display "$DISPLAY" | grep -E "dimensions|depth of root|MIT-SHM"; exit 7') &&
  fail "command: exit code 0, not the command's 7" || [ $? -eq 7 ] || fail "command: not the command's exit code 7"
read -r display server <<<"$out"
[[ $out == *"320x200 pixels"* && $out == *"depth of root window:    16 planes"* ]] ||
  fail "command: not the screen asked for: $out"
[[ $out != *MIT-SHM* ]] || fail "command: Xvfb's option -extension MIT-SHM not passed on: $out"
gone "$display" "$server" || fail "command: server $display left after the command"

# Without a command: "DISPLAY SERVER_PID", the server answers, and SIGTERM stops it.
exec {keeper_out}< <(exec "$LAUNCHER" --size 200x100)
keeper=$!
read -r display server <&"$keeper_out" || true
exec {keeper_out}<&-
xdpyinfo -display "$display" | grep "200x100 pixels" >/dev/null || fail "keeper: $display does not answer"
kill "$keeper"
wait "$keeper" 2>/dev/null || true
gone "$display" "$server" || fail "keeper: server $display left after SIGTERM"

# A caller, or the keeper, killed outright.
for victim in caller keeper; do
  exec {caller_out}< <(exec bash -c 'source "$1"; private_xvfb_start --size 100x100 || exit 1
    echo "$DISPLAY $XVFB_PID $PRIVATE_XVFB_PID"; exec sleep 60' - "$LAUNCHER")
  caller=$!
  read -r display server keeper <&"$caller_out" || true
  exec {caller_out}<&-
  [ -n "${server:-}" ] || { fail "$victim killed: no server started"; continue; }
  if [ $victim = caller ]; then kill -KILL "$caller"; else kill -KILL "$keeper"; fi
  gone "$display" "$server" || fail "$victim killed: server $display left"
  kill "$caller" 2>/dev/null || true
  wait "$caller" 2>/dev/null || true
done

# A server that cannot start: the launcher says why and leaves nothing running.
message=$("$LAUNCHER" -no-such-option 2>&1 >/dev/null) && fail "bad option: exit code 0"
[[ $message =~ ^"private-xvfb: Xvfb :"([0-9]+)" ended at its start" && $message == *"Unrecognized option: -no-such-option"* ]] ||
  fail "bad option: the message does not say why: $message"
[ ! -e "/tmp/.X${BASH_REMATCH[1]}-lock" ] || fail "bad option: the lock file of :${BASH_REMATCH[1]} left"
message=$("$LAUNCHER" --size 12 -- true 2>&1) && fail "bad size: exit code 0"
[[ $message == *"--size wants WxH, not '12'"* ]] || fail "bad size: $message"

[ $failures -eq 0 ] || exit 1
echo "private-xvfb: 6 cases passed"
