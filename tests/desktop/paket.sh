#!/usr/bin/env bash
# The Debian package: CPack builds it, its control fields carry the library dependencies
# (dpkg-shlibdeps) and the recommended tools, it holds every file below /usr, and the program
# unpacked from it into a temporary root starts. Nothing is installed on the machine.
#   paket.sh <build folder> <version>
# Skipped (77) when dpkg-deb or dpkg-shlibdeps (dpkg-dev) is missing; scripts/test installs them.
set -euo pipefail
build=$1
version=$2

for werkzeug in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$werkzeug" >/dev/null; then
        echo "SKIP: $werkzeug missing"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
       XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp/tmp
mkdir -p "$HOME" "$TMPDIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
fehler=0
falsch() { echo "FAIL: $*"; fehler=1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/paket" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
pakete=("$tmp"/paket/*.deb)
[[ ${#pakete[@]} -eq 1 && -f ${pakete[0]} ]] || { echo "FAIL: not exactly one .deb"; ls -l "$tmp/paket"; exit 1; }
deb=${pakete[0]}
echo "package: $(basename "$deb")"

dpkg-deb -f "$deb" Package Version Architecture Section Depends Recommends Suggests
feld() { dpkg-deb -f "$deb" "$1"; }
[[ $(feld Package) == kelalbum ]] || falsch "package name"
[[ $(feld Version) == "$version" ]] || falsch "version $(feld Version), not $version"
[[ $(feld Architecture) == "$(dpkg --print-architecture)" ]] || falsch "architecture"
# Listed as "name (>= version)" or "name"; split at commas.
enthaelt() { tr ',' '\n' <<<"$2" | sed 's/^ *//; s/ .*//' | grep -qx "$1"; }
for bibliothek in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo; do
    enthaelt "$bibliothek" "$(feld Depends)" || falsch "Depends lacks $bibliothek"
done
for empfohlen in libjpeg-turbo-progs fonts-liberation; do
    enthaelt "$empfohlen" "$(feld Recommends)" || falsch "Recommends lacks $empfohlen"
done

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$tmp/inhalt"
cat "$tmp/inhalt"
id=de.tarnel.kelalbum
for datei in /usr/bin/kelalbum /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
             /usr/share/mime/packages/$id.xml /usr/share/icons/hicolor/scalable/apps/$id.svg \
             /usr/share/icons/hicolor/48x48/apps/$id.png /usr/share/icons/hicolor/128x128/apps/$id.png \
             /usr/share/icons/hicolor/256x256/apps/$id.png /usr/share/kelalbum/scripts/make-sample-archive \
             /usr/share/kelalbum/icons/; do
    grep -qxF "$datei" "$tmp/inhalt" || falsch "$datei not in the package"
done
grep -v '^/$' "$tmp/inhalt" | grep -v '^/usr' && falsch "files outside /usr"

# Unpacked into a temporary root, the program starts from there and finds its data files.
wurzel=$tmp/wurzel
dpkg-deb -x "$deb" "$wurzel"
ausgabe=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$wurzel/usr/bin/kelalbum" --version) || falsch "--version failed"
echo "$ausgabe"
[[ $(head -n 1 <<<"$ausgabe") == "kelAlbum $version" ]] || falsch "--version: wrong first line"
grep -qxF "Mitgelieferte Dateien: $wurzel/usr/share/kelalbum/" <<<"$ausgabe" || falsch "the unpacked program does not find its data files"
if command -v file >/dev/null; then
    file -L "$wurzel/usr/bin/kelalbum" | grep -q ', stripped' || falsch "the packaged program is not stripped"
fi

[[ $fehler -eq 0 ]] && echo "package: all checks passed"
exit $fehler
