#!/usr/bin/env bash
# MorvaleStudio.exe under wine64: its size, and the time from starting it to its window on the
# X server, with Wine not yet running (its server and services start first) and with Wine
# running. Runs on a private Xvfb in a fresh Wine prefix under the build directory.
#   bench/studio/measure-windows-start.sh [BUILD_WIN64_DIR] [RUNS]
set -euo pipefail
BUILD=$(cd "${1:-build-win64}" && pwd)
RUNS=${2:-5}
WINE=/usr/lib/wine/wine64
export WINELOADER=$WINE WINEPREFIX=$BUILD/wine-measure WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "MorvaleStudio.exe: $(stat -c %s "$BUILD/MorvaleStudio.exe") bytes; CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
run() {
  rm -rf "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  ms() { date +%s%3N; }
  for state in cold warm; do
    local total=0
    # Warm: Wine's server and services kept running by another program (its notepad).
    [ "$state" = warm ] && { "$WINE" notepad >/dev/null 2>&1 & xdotool search --sync --onlyvisible --name Notepad >/dev/null; }
    for _ in $(seq "$RUNS"); do
      local start; start=$(ms)
      "$WINE" "$BUILD/MorvaleStudio.exe" >/dev/null 2>&1 &
      xdotool search --sync --onlyvisible --name "MorvaleSaver Studio" >/dev/null
      total=$((total + $(ms) - start))
      kill $! 2>/dev/null || true
      wait $! 2>/dev/null || true
      [ "$state" = cold ] && /usr/lib/wine/wineserver -w
    done
    echo "$state Wine: window shown $((total / RUNS)) ms after the start (mean of $RUNS)"
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w
  done
  rm -rf "$WINEPREFIX"
}
export -f run
if [ -n "${DISPLAY:-}" ]; then run; else
  "$(dirname "$0")/../../cmake/private-xvfb" --size 1280x1024 -- bash -c "$(declare -f run); WINE=$WINE BUILD=$BUILD RUNS=$RUNS run"
fi
