#!/usr/bin/env bash
# Installs the Debian package that the package test made into a clean Debian root of the
# machine's own release, as a user would (apt-get install ./FILE.deb), and checks inside it
# (in-root-checks.sh): each program's --version, the simulator read, written with verification
# and its change history listed through the command-line tool, and the desktop application,
# offscreen against the simulator, drawing every toolbar picture, finding the user manual and
# opening it at a topic with F1 (its self-check, which also leaves a picture of its window as main-window.png in the cache
# folder). Then the package is removed, and nothing of it may be left outside the user's data.
# Recommended packages are not installed: whatever the programs need must be in Depends.
#
# The clean root is made once per build folder (make-root.sh) and kept there as a tarball; the
# packages apt downloads into it are kept beside it, so a later run fetches nothing. When the root or the package's dependencies cannot be
# fetched (no package registry reachable), the test says so and exits 77 (skipped).
#
# Every step in the root runs in mount and PID namespaces of its own (unshare): its mounts of
# /proc and /dev and any process it leaves running end with it, on every exit path. The checks
# also get a network namespace of their own with only the loopback up, so the simulator's fixed
# port clashes with nothing else on the machine.
# Usage: install-test.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
VERSION=$2
SOURCE=$3
SKIPPED=77
PACKAGE=quarrant-liquid
DEB="$BUILD/package-test/${PACKAGE}_${VERSION}_$(dpkg --print-architecture).deb"
CACHE="$BUILD/package-install"
SUITE=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")

fail() { echo "package install test: $*" >&2; exit 1; }
skip() { echo "package install test: skipped: $*" >&2; exit "$SKIPPED"; }
# What apt and mmdebstrap say when a registry cannot be reached.
FETCH_ERRORS='Failed to fetch|Unable to fetch|Temporary failure resolving|Could not resolve|Could not connect|Unable to connect|Connection timed out|Network is unreachable'

[ -f "$DEB" ] || fail "no $DEB: the package test makes it"
mkdir -p "$CACHE/archives/partial"

# The clean root (made by make-root.sh, which ./test already started beside the build).
status=0
TARBALL=$("$SOURCE/tests/package/make-root.sh" "$BUILD") || status=$?
if [ "$status" -eq "$SKIPPED" ]; then
  skip "the clean root could not be made: no package registry reachable (see $CACHE/mmdebstrap.log)"
elif [ "$status" -ne 0 ]; then
  fail "the clean root could not be made"
fi

# A run killed on its time-out could not remove its copy of the root; it goes now (never one
# with a mount inside).
for old in "$CACHE"/run.*; do
  if [ -d "$old" ] && ! findmnt -rn -o TARGET | grep -qF "$old/"; then rm -rf --one-file-system "$old"; fi
done
WORK=$(mktemp -d "$CACHE/run.XXXXXX")
ROOT="$WORK/root"
cleanup() {
  # The steps' mounts live in namespaces that ended with them; should one be seen here all the
  # same, it is unmounted before the folder goes, so nothing outside the root is ever removed.
  { findmnt -rn -o TARGET | grep -F "$WORK/" || true; } | sort -r | while IFS= read -r m; do umount -l "$m" || true; done
  rm -rf --one-file-system "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir "$ROOT"
tar --numeric-owner -xpf "$TARBALL" -C "$ROOT"
cp -L /etc/resolv.conf "$ROOT/etc/resolv.conf" 2>/dev/null || true

# in_root host|private COMMAND...: COMMAND in the root with a clean environment, /proc, /dev
# and the download cache mounted, in mount and PID namespaces of its own; "private" adds a
# network namespace with only the loopback up, "host" keeps the machine's network (downloads).
in_root() {
  local net=()
  if [ "$1" = private ]; then net=(--net); fi
  shift
  unshare --mount --propagation private --pid --fork "${net[@]}" -- /bin/sh -c '
    set -e
    root=$1 archives=$2 private=$3
    shift 3
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    if [ "$private" = 1 ]; then ip link set lo up; fi
    exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"' \
    sh "$ROOT" "$CACHE/archives" "$((${#net[@]}))" "$@"
}

# The files outside the user's data (home, temporary files) and the package manager's own
# state, sorted.
snapshot() {
  (cd "$ROOT" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./root -o -path ./home \
      -o -path ./tmp -o -path ./var/tmp -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt \
      -o -path ./var/lib/dpkg \) -prune -o -print) | LC_ALL=C sort
}

# Installed as a user would, with apt resolving the dependencies. A download that fails may
# come from package lists older than the registry: they are brought up to date once.
cp "$DEB" "$ROOT/tmp/"
install_package() { in_root host apt-get install -y --no-install-recommends "/tmp/$(basename "$DEB")" >"$WORK/install.log" 2>&1; }
if ! install_package; then
  if grep -qE "$FETCH_ERRORS" "$WORK/install.log" && in_root host apt-get update >>"$WORK/install.log" 2>&1 && install_package; then
    :
  elif grep -qE "$FETCH_ERRORS" "$WORK/install.log"; then
    tail -n 20 "$WORK/install.log" >&2
    skip "the package's dependencies could not be fetched: no package registry reachable"
  else
    cat "$WORK/install.log" >&2
    fail "apt-get install ./$(basename "$DEB") failed in the clean root"
  fi
fi
echo "package install test: installed $(basename "$DEB") with $(grep -cE '^Setting up ' "$WORK/install.log") packages in all"
snapshot >"$WORK/installed.list"
dpkg-query --admindir="$ROOT/var/lib/dpkg" -L "$PACKAGE" >"$WORK/package.list"

cp "$SOURCE/tests/package/in-root-checks.sh" "$ROOT/tmp/in-root-checks.sh"
status=0
in_root private /bin/bash /tmp/in-root-checks.sh "$VERSION" || status=$?
if [ -f "$ROOT/tmp/main-window.png" ]; then cp "$ROOT/tmp/main-window.png" "$CACHE/main-window.png"; fi
[ "$status" -eq 0 ] || fail "the installed programs failed their checks (above)"

# Removed, nothing of the package may stay: none of its files, no configuration files, and no
# file that running the programs made outside the user's data.
if ! in_root host apt-get remove -y "$PACKAGE" >"$WORK/remove.log" 2>&1; then
  cat "$WORK/remove.log" >&2
  fail "apt-get remove $PACKAGE failed"
fi
state=$(dpkg-query --admindir="$ROOT/var/lib/dpkg" -W -f='${db:Status-Abbrev}' "$PACKAGE" 2>/dev/null || true)
[ -z "$state" ] || [[ "$state" == un* ]] || fail "after removal dpkg still lists $PACKAGE as '$state'"
left=$(while IFS= read -r f; do
         if [ -e "$ROOT$f" ] && [ ! -d "$ROOT$f" ]; then echo "$f"; fi
       done <"$WORK/package.list")
made=$(snapshot | LC_ALL=C comm -13 "$WORK/installed.list" -)
[ -z "$left$made" ] || fail "left after removal:
$left${left:+${made:+
}}$made"
echo "package install test: $(basename "$DEB") installed, checked and removed cleanly in a clean $SUITE root"
