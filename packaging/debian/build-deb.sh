#!/usr/bin/env bash
# Builds the Debian package BUILD/vexa_VERSION_ARCH.deb from the source tree, the way the Debian
# helpers would lay it out, with dpkg-deb:
#
#   bash packaging/debian/build-deb.sh BUILD
#
# The programs are built in a tree of their own (BUILD/deb-tree) for the prefix /usr and with
# Debian's build flags (dpkg-buildflags: hardening), and installed there by `cmake --install`, so the
# package holds whatever the install rules ship. On top of that: the manual pages and README
# compressed (gzip -9n), the binaries stripped as dh_strip does, the copyright file, a changelog,
# and the FTDI udev rule as an example only. Depends comes from dpkg-shlibdeps. When lintian is
# installed it checks the package, and an error from it fails the build.
#
# JOBS sets the build's parallel jobs; SOURCE_DATE_EPOCH (default: the last commit's time) the
# time stamps inside the package, so that two builds of one commit give the same files.
set -euo pipefail
umask 022

[[ $# -eq 1 ]] || { echo "usage: build-deb.sh BUILD_DIR" >&2; exit 2; }
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$(cd "$HERE/../.." && pwd)
mkdir -p "$1"
OUT=$(cd "$1" && pwd)
TREE=$OUT/deb-tree
# The staging tree lies where dpkg-shlibdeps expects a package's files: debian/PACKAGE.
PKG=$OUT/deb-pkg
STAGE=$PKG/debian/vexa
JOBS=${JOBS:-$(nproc)}

for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags strip gzip; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "build-deb: $tool is missing (Debian packages dpkg-dev and binutils)" >&2; exit 1; }
done

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$SRC" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH
# Every hardening feature, bindnow included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

echo "== building vexa for /usr in $TREE =="
cmake -S "$SRC" -B "$TREE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$TREE" -j "$JOBS"

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$TREE/CMakeCache.txt")
ARCH=$(dpkg --print-architecture)
[[ -n "$VERSION" ]] || { echo "build-deb: no project version in $TREE/CMakeCache.txt" >&2; exit 1; }
DEB=$OUT/vexa_${VERSION}_${ARCH}.deb

rm -rf "$PKG"
DESTDIR=$STAGE cmake --install "$TREE" >/dev/null
DOC=$STAGE/usr/share/doc/vexa

# What dh_strip does for a program: no symbols, no .comment or .note sections.
for program in "$STAGE"/usr/bin/*; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program"
done

# Manual pages compressed, as policy wants them; -n keeps name and time out of the gzip header.
find "$STAGE/usr/share/man" -type f ! -name '*.gz' -exec gzip -9nf {} +

mkdir -p "$DOC/examples"
install -m 0644 "$HERE/copyright" "$DOC/copyright"
install -m 0644 "$SRC/README.md" "$DOC/README.md"
gzip -9nf "$DOC/README.md"
install -m 0644 "$HERE/99-vexa-ftdi-latency.rules" "$DOC/examples/"
# A native package: one changelog entry for the version built.
{
  printf 'vexa (%s) unstable; urgency=medium\n\n' "$VERSION"
  printf '  * Package built from the source tree; see README.md.gz for what changed.\n\n'
  printf ' -- vexa maintainers <maintainers@users.noreply.c-seed-61d0a9a5.example>  %s\n' \
    "$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
} >"$DOC/changelog"
gzip -9nf "$DOC/changelog"

# Dependencies of the programs as dpkg-shlibdeps finds them; it wants a debian/control beside the
# staging tree and a DEBIAN folder in it.
mkdir -p "$STAGE/DEBIAN"
printf 'Source: vexa\n\nPackage: vexa\nArchitecture: any\n' >"$PKG/debian/control"
DEPENDS=$(cd "$PKG" && dpkg-shlibdeps -O debian/vexa/usr/bin/* | sed -n 's/^shlibs:Depends=//p')
[[ -n "$DEPENDS" ]] || { echo "build-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

(cd "$STAGE" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$STAGE/DEBIAN/md5sums"
INSTALLED_SIZE=$(du -sk --exclude=DEBIAN "$STAGE" | cut -f1)
sed -e "s|@VERSION@|$VERSION|" -e "s|@ARCH@|$ARCH|" -e "s|@INSTALLED_SIZE@|$INSTALLED_SIZE|" \
  -e "s|@DEPENDS@|$DEPENDS|" "$HERE/control.in" >"$STAGE/DEBIAN/control"

find "$STAGE" -type d -exec chmod 0755 {} +
find "$STAGE" -type f -exec chmod 0644 {} +
chmod 0755 "$STAGE"/usr/bin/*
find "$STAGE" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

rm -f "$DEB"
dpkg-deb --root-owner-group -Zxz --build "$STAGE" "$DEB" >/dev/null
# Where it is, for make test-deb.
echo "$DEB" >"$PKG/package-file"
echo "built $DEB"
echo "Depends: $DEPENDS"

if command -v lintian >/dev/null 2>&1; then
  echo "== lintian =="
  lintian --fail-on error --info "$DEB" || { echo "build-deb: lintian reports errors on $DEB" >&2; exit 1; }
  echo "lintian: no errors"
else
  echo "build-deb: lintian is not installed (Debian package lintian): the package was not checked"
fi
