# Which revisions of a Debian source package to fetch, sourced by cmake/build-windows-deps.
#
# The Windows libraries are built from the same upstream version as the Linux build's. The archive
# may lack some files of a revision (a security update's .dsc answered 404 while its .orig.tar is
# served), so any complete revision of that upstream version will do: the installed one first,
# then the newer ones, then the older ones, each side nearest first, so the build stays as close
# to the Linux one as the archive allows.

# revisions_to_try INSTALLED < archive versions, one a line -> the versions to try, in order
revisions_to_try() {
  local want=$1 v
  local upstream=${want%-*}
  local newer=() older=() found=0
  while read -r v; do
    [ -n "$v" ] || continue
    [ "${v%-*}" = "$upstream" ] || continue
    if [ "$v" = "$want" ]; then found=1
    elif dpkg --compare-versions "$v" gt "$want"; then newer+=("$v")
    else older+=("$v")
    fi
  done
  [ $found -eq 1 ] && echo "$want"
  [ ${#newer[@]} -gt 0 ] && printf '%s\n' "${newer[@]}" | sort -u -V
  [ ${#older[@]} -gt 0 ] && printf '%s\n' "${older[@]}" | sort -u -V -r
  return 0
}
