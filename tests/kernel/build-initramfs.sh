#!/bin/sh
# Packs the kernel test's initramfs: static busybox, the hid, hid-generic and uhid modules of
# kernel KVER, zorvanctl with the product data (and the window, see below), the uhid mouse and
# the hidraw listing (debug information stripped), their shared libraries (found with ldd, copied to the same paths) and
# iconv's modules, init and the test script.
# Usage: build-initramfs.sh BUILD_DIR OUTPUT KVER
set -eu
BUILD=$1 OUT=$2 KVER=$3
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$(cd "$HERE/../.." && pwd)
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT

mkdir -p "$ROOT/bin" "$ROOT/mod" "$ROOT/proc" "$ROOT/sys" "$ROOT/dev" "$ROOT/tmp" "$ROOT/app" "$ROOT/tools"
chmod 0755 "$ROOT"  # the test also runs zorvanctl as a user
chmod 1777 "$ROOT/tmp"
cp "$(command -v busybox)" "$ROOT/bin/busybox"
for m in hid hid-generic uhid; do
  cp "/lib/modules/$KVER/kernel/drivers/hid/$m.ko" "$ROOT/mod/"
done
cp -R "$SRC/data/." "$ROOT/app/"
cp "$BUILD/bin/zorvanctl" "$ROOT/app/"
cp "$BUILD/tools/zorvan-uhid-mouse" "$BUILD/tools/zorvan-hidraw-list" "$ROOT/tools/"
programs="$ROOT/app/zorvanctl $ROOT/tools/zorvan-uhid-mouse $ROOT/tools/zorvan-hidraw-list"
# With ZORVAN_VM_WINDOW=1 the window too, on Qt's offscreen platform, whose plugin is found where
# Qt was built to look.
if [ "${ZORVAN_VM_WINDOW:-0}" = 1 ]; then
  offscreen=$(find /usr/lib -path '*/qt6/plugins/platforms/libqoffscreen.so' | head -n 1)
  [ -n "$offscreen" ] || { echo "build-initramfs: Qt's offscreen platform plugin is missing"; exit 1; }
  mkdir -p "$ROOT$(dirname "$offscreen")"
  cp "$offscreen" "$ROOT$offscreen"
  # The skins' pictures and the icon are read through the image format plugins.
  formats=$(dirname "$(dirname "$offscreen")")/imageformats
  mkdir -p "$ROOT$formats"
  cp "$formats"/*.so "$ROOT$formats/"
  cp "$BUILD/bin/zorvan" "$ROOT/app/"
  cp -R "$BUILD/bin/skins" "$ROOT/app/"  # rendered by the build beside the programs
  programs="$programs $ROOT/app/zorvan $ROOT$offscreen $(ls "$ROOT$formats"/*.so | tr '\n' ' ')"
fi
strip --strip-debug $programs
for lib in $(ldd $programs | grep -o '/[^ :]*\.so[^ :]*' | sort -u); do
  mkdir -p "$ROOT$(dirname "$lib")"
  cp -L "$lib" "$ROOT$lib"
done
# iconv's conversion modules: the language files are decoded through them.
libc=$(ldd "$ROOT/app/zorvanctl" | grep -o '/[^ ]*/libc\.so[^ ]*')
gconv=$(dirname "$(realpath "$libc")")/gconv
mkdir -p "$ROOT$gconv"
cp -R "$gconv/." "$ROOT$gconv/"
cp "$HERE/init" "$HERE/vm-test.sh" "$ROOT/"
# Not compressed: under software emulation copying is cheaper than inflating.
(cd "$ROOT" && find . | cpio -o -H newc --quiet) > "$OUT"
