#!/usr/bin/env bash
# The choice of source revisions the Windows libraries are built from: the installed revision,
# then newer ones, then older ones of the same upstream version, each side nearest first.
set -euo pipefail
. "$(dirname "$0")/../../cmake/source-revisions.sh"

failures=0
check() { # name, installed, archive versions (space-separated), wanted order (space-separated)
  local got
  got=$(tr ' ' '\n' <<<"$3" | revisions_to_try "$2" | tr '\n' ' ')
  got=${got% }
  if [ "$got" != "$4" ]; then
    echo "FAIL $1: installed $2, archive $3: tried '$got', wanted '$4'" >&2
    failures=$((failures + 1))
  fi
}

check "installed one in the archive comes first" \
  1.6.39-2+deb12u4 "1.6.39-2+deb12u4 1.6.39-2+deb12u5 1.6.39-2" \
  "1.6.39-2+deb12u4 1.6.39-2+deb12u5 1.6.39-2"
check "security revision installed, older ones still fetched" \
  1.6.39-2+deb12u6 "1.6.39-2 1.6.39-2+deb12u5" "1.6.39-2+deb12u5 1.6.39-2"
check "newer revisions nearest first, then older nearest first" \
  1.2-3+deb12u2 "1.2-3+deb12u4 1.2-3 1.2-3+deb12u1 1.2-3+deb12u3 1.2-3+deb12u2" \
  "1.2-3+deb12u2 1.2-3+deb12u3 1.2-3+deb12u4 1.2-3+deb12u1 1.2-3"
check "other upstream versions never" \
  5.2.1-1 "5.2.2-1 5.2.0-4 5.2.1-2 5.2.1-1~bpo11+1" "5.2.1-2 5.2.1-1~bpo11+1"
check "epochs kept" \
  1:1.2.13.dfsg-1 "1:1.2.13.dfsg-1 1:1.2.13.dfsg-1+deb12u1 1.2.13.dfsg-1" \
  "1:1.2.13.dfsg-1 1:1.2.13.dfsg-1+deb12u1"
check "a version listed twice is tried once" \
  3.0-1 "3.0-2 3.0-2 3.0-1 3.0-1" "3.0-1 3.0-2"
check "nothing of that upstream version" 2.0-1 "1.9-1 2.1-1" ""
check "an empty archive" 2.0-1 "" ""

[ $failures -eq 0 ] || exit 1
echo "source revisions: 8 cases passed"
