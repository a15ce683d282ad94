#!/usr/bin/env bash
# Builds the Debian package with CPack in BUILD_DIR/package-test, unpacks it into a temporary
# root and checks what an installation gets: lintian's verdict, the files, a valid desktop
# entry, the document type recognised through the installed MIME definitions, and programs
# that start and answer the project's version.
# Usage: package-test.sh BUILD_DIR VERSION CPACK SOURCE_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
VERSION=$2
CPACK=$3
SOURCE=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() { echo "package test: $*" >&2; exit 1; }

# The package goes into a folder of its own in the build directory (not beside a package made
# by hand there), where the install test takes it from.
OUT="$BUILD/package-test"
rm -rf "$OUT"
if ! (cd "$BUILD" && "$CPACK" -G DEB -B "$OUT") >"$WORK/cpack.log" 2>&1; then
  cat "$WORK/cpack.log" >&2
  fail "cpack failed"
fi
DEB="$OUT/quarrant-liquid_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$DEB" ] || fail "no $(basename "$DEB"); cpack made: $(ls "$OUT")"

# Control fields: dependencies come from dpkg-shlibdeps, so the Qt libraries and libedit must be
# among them.
# Outputs are read whole before they are matched: a grep -q that stops reading early would make
# the pipe fail under pipefail at random.
for field in Package Version Architecture Maintainer Section Priority Depends Description; do
  [ -n "$(dpkg-deb -f "$DEB" "$field")" ] || fail "control field $field is missing"
done
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "package version is not $VERSION"
depends=$(dpkg-deb -f "$DEB" Depends)
[[ "$depends" == *libqt6core6* ]] || fail "Depends lacks the Qt libraries: $depends"
[[ "$depends" == *libedit2* ]] || fail "Depends lacks libedit, which 'quarrant terminal' edits lines with: $depends"

# No lintian error or warning: the warnings that stand are justified in the package's own
# overrides file, which lintian reads from the package.
if ! lintian --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1; then
  cat "$WORK/lintian.log" >&2
  fail "lintian found errors or warnings"
fi

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
DOC=usr/share/doc/quarrant-liquid
for f in usr/bin/quarrant usr/bin/quarrant-liquid usr/bin/quarrant-devsim \
         $DOC/manual.html $DOC/copyright $DOC/changelog.gz $DOC/DejaVuSansMono-Bold.LICENSE \
         usr/share/applications/quarrant-liquid.desktop usr/share/mime/packages/quarrant-liquid.xml \
         usr/share/icons/hicolor/scalable/apps/quarrant-liquid.svg \
         usr/share/lintian/overrides/quarrant-liquid usr/share/quarrant-liquid/ftpserver.py \
         usr/share/man/man1/quarrant.1.gz usr/share/man/man1/quarrant-liquid.1.gz \
         usr/share/man/man1/quarrant-devsim.1.gz usr/share/bash-completion/completions/quarrant \
         usr/share/zsh/vendor-completions/_quarrant usr/share/fish/vendor_completions.d/quarrant.fish; do
  [ -f "$ROOT/$f" ] || fail "$f is not in the package"
done
# The whole manual: its pages and the images they show.
while IFS= read -r f; do
  [ -f "$ROOT/$DOC/$f" ] || fail "the manual's $f is not in the package"
done < <(cd "$SOURCE/docs" && find . -type f \( -name '*.html' -o -name '*.png' \) | sed 's|^\./||')
# Installed programs carry no path into the build tree.
for p in quarrant quarrant-liquid quarrant-devsim; do
  dynamic=$(readelf -d "$ROOT/usr/bin/$p")
  if [[ "$dynamic" == *RPATH* || "$dynamic" == *RUNPATH* ]]; then fail "$p has a run path"; fi
done

desktop-file-validate "$ROOT/usr/share/applications/quarrant-liquid.desktop"

# A clean environment: nothing of the user's or of a desktop session decides the MIME answer.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" XDG_CONFIG_HOME="$WORK/home/.config"
export XDG_DATA_DIRS="$ROOT/usr/share"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DISPLAY WAYLAND_DISPLAY
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
export QT_QPA_PLATFORM=offscreen

update-mime-database "$ROOT/usr/share/mime"
# A document made by the installed tool itself is recognised as the configuration type.
"$ROOT/usr/bin/quarrant" new "$WORK/station.qcf" >/dev/null
type=$(xdg-mime query filetype "$WORK/station.qcf")
[ "$type" = "application/x-quarrant-config" ] || fail "a .qcf file is '$type', not application/x-quarrant-config"

for p in quarrant quarrant-liquid quarrant-devsim; do
  got=$("$ROOT/usr/bin/$p" --version)
  [ "$got" = "Quarrant Liquid $VERSION" ] || fail "$p --version answered '$got'"
done
echo "package test: $(basename "$DEB") passed"
