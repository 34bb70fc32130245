#!/usr/bin/env bash
# The program installed with `cmake --install` into a temporary prefix: every file where the
# desktop looks for it, valid desktop entry and metainfo, the album file type known to Qt,
# the installed and the built program finding their data files, and the command line.
#   installation.sh <build folder> <source folder> <desktop_hilfe binary> <version>
# Skipped (77) when a validator is missing; scripts/test installs them.
set -euo pipefail
build=$1
quelle=$2
hilfe=$3
version=$4
id=de.tarnel.kelalbum

for werkzeug in desktop-file-validate appstreamcli update-mime-database; do
    if ! command -v "$werkzeug" >/dev/null; then
        echo "SKIP: $werkzeug missing"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
       XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp/tmp TZ=Europe/Berlin
mkdir -p "$HOME" "$XDG_DATA_HOME" "$TMPDIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
fehler=0
falsch() { echo "FAIL: $*"; fehler=1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share

# Every file in its place.
for datei in bin/kelalbum share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
             share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
             share/kelalbum/scripts/make-sample-archive; do
    [[ -f $prefix/$datei ]] || falsch "$datei not installed"
done
[[ -x $prefix/bin/kelalbum && -x $share/kelalbum/scripts/make-sample-archive ]] || falsch "programs not executable"
for groesse in 48 128 256; do
    png=$share/icons/hicolor/${groesse}x${groesse}/apps/$id.png
    [[ $(QT_QPA_PLATFORM=offscreen "$hilfe" bild "$png") == "${groesse}x${groesse}" ]] || falsch "$png is not ${groesse}x${groesse}"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$id.svg" || falsch "the scalable icon is no SVG"

# Whatever lies in data/ (but the build files and the desktop integration) ships: installed
# below share/kelalbum, copied beside the built program.
while IFS= read -r -d '' eintrag; do
    name=${eintrag#"$quelle/data/"}
    case $name in CMakeLists.txt|*.qrc|desktop|desktop/*) continue ;; esac
    [[ -e $share/kelalbum/$name ]] || falsch "data/$name not installed"
    [[ -e $build/bin/$name ]] || falsch "data/$name not copied beside the built program"
done < <(find "$quelle/data" -mindepth 1 -print0)
[[ ! -e $share/kelalbum/CMakeLists.txt && ! -e $share/kelalbum/desktop ]] || falsch "build files installed as data"

# The command line, installed and built; help and version need no display.
for programm in "$prefix/bin/kelalbum" "$build/bin/kelalbum"; do
    case $programm in
        $prefix/*) erwartet=$share/kelalbum/ ;;
        *) erwartet=$(cd "$build/bin" && pwd)/ ;;
    esac
    ausgabe=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$programm" --version) || falsch "$programm --version failed"
    echo "$ausgabe"
    [[ $(head -n 1 <<<"$ausgabe") == "kelAlbum $version" ]] || falsch "$programm --version: wrong first line"
    grep -qxF "Mitgelieferte Dateien: $erwartet" <<<"$ausgabe" || falsch "$programm does not find its data files in $erwartet"
done
programm=$prefix/bin/kelalbum
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$programm" --help >"$tmp/hilfe" || falsch "--help failed"
grep -q '^Aufruf: kelalbum' "$tmp/hilfe" || falsch "--help shows no usage line"
set +e
QT_QPA_PLATFORM=offscreen "$programm" --gibtsnicht >"$tmp/aus" 2>"$tmp/err"
code=$?
set -e
[[ $code -eq 2 ]] || falsch "an unknown switch ends with $code, not 2"
[[ ! -s $tmp/aus ]] || falsch "the unknown switch message went to standard output"
grep -qF 'kelalbum: unbekannter Schalter „--gibtsnicht“' "$tmp/err" || { falsch "no clear message for an unknown switch"; cat "$tmp/err"; }

# Desktop entry and software-centre description.
desktop-file-validate "$share/applications/$id.desktop" || falsch "desktop entry invalid"
for zeile in 'Exec=kelalbum %f' 'MimeType=application/x-kelalbum;' 'Categories=Graphics;Photography;Viewer;' \
             "Icon=$id" 'Name=kelAlbum'; do
    grep -qxF "$zeile" "$share/applications/$id.desktop" || falsch "desktop entry lacks $zeile"
done
grep -q '^Comment\[de\]=' "$share/applications/$id.desktop" && grep -q '^Comment=' "$share/applications/$id.desktop" \
    || falsch "desktop entry lacks the German or English comment"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || falsch "metainfo invalid"

# The album file type, as Qt sees it: first from the bare package file, then from the cache
# update-mime-database builds (what a desktop's file manager reads).
mime_pruefen() {
    local namen=(x.kelAlbum X.KELALBUM "Reise 2012.kelalbum" notiz.txt)
    local erwartet=(application/x-kelalbum application/x-kelalbum application/x-kelalbum text/plain)
    mapfile -t typen < <(XDG_DATA_DIRS="$share:/usr/share" QT_QPA_PLATFORM=offscreen "$hilfe" mime "${namen[@]}")
    for i in "${!namen[@]}"; do
        [[ ${typen[$i]:-} == "${erwartet[$i]}" ]] || falsch "$1: ${namen[$i]} is ${typen[$i]:-nothing}, not ${erwartet[$i]}"
    done
}
mime_pruefen "package file"
XDG_DATA_DIRS="$share:/usr/share" update-mime-database "$share/mime" >/dev/null
mime_pruefen "mime cache"
grep -qx 'application/x-kelalbum' "$share/mime/types" || falsch "update-mime-database does not list the type"

[[ $fehler -eq 0 ]] && echo "installation: all checks passed"
exit $fehler
