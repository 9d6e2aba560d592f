#!/usr/bin/env bash
# The installation as a Debian desktop meets it: `cmake --install` of the build tree into a scratch
# root (prefix /usr), its files where the desktop looks for them and nothing under /etc, the desktop
# entry through desktop-file-validate, the AppStream metadata through `appstreamcli validate --no-net`,
# and the Debian package of the desktop's files (CPack, as `make package` makes it) through lintian,
# which may warn but must find no error. The package of the whole program is made from the release
# tree only (`make package`): this tree's binary carries the sanitizers.
#
#   check-installation.sh <build tree> <app id> <icon sizes...>
set -euo pipefail
build=$1
id=$2
shift 2
sizes=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

echo "== cmake --install into a scratch root"
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" || {
  cat "$scratch/install.log"
  exit 1
}

expected=(
  usr/bin/kestrova
  usr/lib/kestrova/kestrova-backends.so
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  usr/share/man/man1/kestrova.1.gz
  usr/share/doc/kestrova/copyright
  usr/share/doc/kestrova/changelog.gz
  usr/lib/udev/rules.d/70-kestrova.rules
)
for size in "${sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "not installed: /$file"
done
# Each picture is as large as its folder says (a PNG's width and height stand in its header).
for size in "${sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || continue
  read -r -a header < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((header[0] << 24) | (header[1] << 16) | (header[2] << 8) | header[3]))
  height=$(((header[4] << 24) | (header[5] << 16) | (header[6] << 8) | header[7]))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "/${png#"$root/"} is ${width}x${height}"
done
[ ! -e "$root/etc" ] || fail "installed under /etc: $(cd "$root" && find etc -type f | tr '\n' ' ')"
zcat "$root/usr/share/man/man1/kestrova.1.gz" | grep -qF -- '\-\-version' || fail "the manual page does not name --version"
grep -q "^Exec=kestrova$" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry does not start kestrova"

echo "== desktop-file-validate"
if ! output=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || [ -n "$output" ]; then
  echo "$output"
  fail "desktop-file-validate"
fi
echo "${output:-no findings}"

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

echo "== lintian (the package of the desktop's files)"
cpack --config "$build/CPackConfig.cmake" -G DEB -D CPACK_DEB_COMPONENT_INSTALL=ON -D CPACK_COMPONENTS_ALL=Desktop \
  -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF -D "CPACK_OUTPUT_FILE_PREFIX=$scratch/packages" \
  -D "CPACK_PACKAGE_DIRECTORY=$scratch/cpack" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  exit 1
}
package=$(find "$scratch/packages" -name '*.deb' | head -n 1)
[ -n "$package" ] || {
  cat "$scratch/cpack.log"
  exit 1
}
lintian --fail-on error --tag-display-limit 0 "$package" || fail "lintian found errors in $(basename "$package")"

exit $failed
