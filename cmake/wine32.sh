# The route by which 32-bit Windows programs run on these x86-64 machines, sourced by ./run and
# cmake/wine-run32. Their kernels do not execute 32-bit code, so Debian's 32-bit Wine runs under
# qemu-user, to which binfmt_misc hands every i386 program. Debian 12's own qemu (7.2) cannot
# start 32-bit Wine (its fixed mappings come back at other addresses), so qemu-user 10 comes from
# bookworm-backports, fetched through a private sources list: the system's apt setup is not
# touched. Needs root (apt, binfmt_misc).

WINE32_LOADER=/usr/lib/wine/wine
WINE32_BINFMT=morvale-i386
WINE32_BINFMT_DIR=/proc/sys/fs/binfmt_misc

wine32_sudo() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Debian's 32-bit Wine, once.
wine32_install() {
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed" && return 0
  echo "wine32: installing Debian's 32-bit Wine (wine32:i386, a few minutes)"
  dpkg --print-foreign-architectures | grep -qx i386 || wine32_sudo dpkg --add-architecture i386
  wine32_sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive wine32_sudo apt-get install -y -qq wine32:i386 >/dev/null
}

# qemu-i386 of qemu-user 10 (static) into DIR, once; echoes its path.
wine32_fetch_qemu() {
  local dir=$1
  local qemu="$dir/qemu-i386"
  if [ ! -x "$qemu" ]; then
    echo "wine32: fetching qemu-user from bookworm-backports" >&2
    local apt="$dir/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-backports main" \
      >"$apt/sources.list"
    local opts=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1
                -o APT::Sandbox::User=root)
    (apt-get "${opts[@]}" update && cd "$apt" && rm -f qemu-user_*.deb &&
       apt-get "${opts[@]}" download 'qemu-user/bookworm-backports') >"$apt/fetch.log" 2>&1 ||
      { cat "$apt/fetch.log" >&2; echo "wine32: could not fetch qemu-user" >&2; return 1; }
    dpkg-deb --fsys-tarfile "$apt"/qemu-user_*.deb | tar -x -O ./usr/bin/qemu-i386 >"$qemu.part"
    chmod 755 "$qemu.part"
    "$qemu.part" --version | grep -q '^qemu-i386 version \(9\|[1-9][0-9]\)\.' ||
      { echo "wine32: the fetched qemu-i386 is not version 9 or later" >&2; rm -f "$qemu.part"; return 1; }
    mv "$qemu.part" "$qemu"
    rm -f "$apt"/qemu-user_*.deb
  fi
  echo "$qemu"
}

# Hands i386 programs to qemu until wine32_binfmt_off; the kernel opens qemu now (flag F), so it
# serves every mount namespace. A registration of another run is left as it is.
WINE32_REGISTERED=0
wine32_binfmt_on() {
  local qemu=$1
  [ -e "$WINE32_BINFMT_DIR/register" ] ||
    wine32_sudo mount -t binfmt_misc binfmt_misc "$WINE32_BINFMT_DIR" ||
    { echo "wine32: binfmt_misc cannot be mounted" >&2; return 1; }
  [ -e "$WINE32_BINFMT_DIR/$WINE32_BINFMT" ] && return 0
  # The i386 ELF header: class 32-bit, little-endian, version 1, type executable or shared
  # object, machine 3.
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf '%s' ":$WINE32_BINFMT:M::$magic:$mask:$qemu:F" | wine32_sudo tee "$WINE32_BINFMT_DIR/register" >/dev/null
  WINE32_REGISTERED=1
}
wine32_binfmt_off() {
  [ "$WINE32_REGISTERED" -eq 1 ] && [ -e "$WINE32_BINFMT_DIR/$WINE32_BINFMT" ] &&
    echo -1 | wine32_sudo tee "$WINE32_BINFMT_DIR/$WINE32_BINFMT" >/dev/null
  WINE32_REGISTERED=0
  return 0
}

# The environment of 32-bit Wine in PREFIX: no Mono or Gecko installer, quiet.
wine32_environment() {
  export WINELOADER=$WINE32_LOADER WINEPREFIX=$1 WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# A 32-bit prefix in PREFIX, booted unless it is there already, set up as the tests want it.
wine32_prefix() {
  local prefix=$1
  wine32_environment "$prefix"
  [ -f "$prefix/system.reg" ] && return 0
  mkdir -p "$prefix"
  "$WINE32_LOADER" wineboot -i >/dev/null 2>&1
  # Xvfb has no window manager; monitors from Xinerama (see fresh_wine_prefix in ./run).
  "$WINE32_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$WINE32_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1
}
