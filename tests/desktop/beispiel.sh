#!/usr/bin/env bash
# The sample archive of --demo looks like a camera's: real JPEGs at camera sizes among the
# smaller ones, each with an EXIF date equal to its file time, no two alike; titled days, an
# untitled day and a day whose name has umlauts and blanks.
#   beispiel.sh <make-sample-archive script>
# Skipped (77) when python3 or ImageMagick is missing.
set -euo pipefail
skript=$1

for werkzeug in python3 convert identify; do
    if ! command -v "$werkzeug" >/dev/null; then
        echo "SKIP: $werkzeug missing"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp TZ=Europe/Berlin
fehler=0
falsch() { echo "FAIL: $*"; fehler=1; }

archiv=$tmp/Fotos
"$skript" "$archiv" >/dev/null

kamera=0
fotos=0
: >"$tmp/pruefsummen"
while IFS= read -r -d '' foto; do
    case $(basename "$foto") in kaputt.jpg|leer.jpg) continue ;; esac
    fotos=$((fotos + 1))
    angaben=$(identify -format '%m %wx%h|%[EXIF:DateTimeOriginal]|%[EXIF:Make]' "$foto" 2>/dev/null) \
        || { falsch "$foto is no readable JPEG"; continue; }
    IFS='|' read -r art datum marke <<<"$angaben"
    [[ $art == JPEG* ]] || falsch "$foto is $art"
    [[ $art == *" 4000x3000" || $art == *" 3000x4000" ]] && kamera=$((kamera + 1))
    erwartet=$(date -u -d "@$(stat -c %Y "$foto")" '+%Y:%m:%d %H:%M:%S')
    [[ $datum == "$erwartet" ]] || falsch "$foto: EXIF date '$datum', file time $erwartet"
    [[ -n $marke ]] || falsch "$foto: no camera make"
    sha256sum <"$foto" >>"$tmp/pruefsummen"
done < <(find "$archiv" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -print0)
echo "$fotos photos, $kamera at camera size"
[[ $fotos -ge 20 ]] || falsch "only $fotos photos"
[[ $kamera -ge 3 ]] || falsch "only $kamera photos at camera size"
[[ $(sort "$tmp/pruefsummen" | uniq -d | wc -l) -eq 0 ]] || falsch "some photos are byte for byte the same"

titel=0
ohne=0
sonder=0
while IFS= read -r -d '' tag; do
    if compgen -G "$tag/[Aa][Ll][Bb][Uu][Mm].[Dd][Aa][Tt]" >/dev/null; then titel=$((titel + 1)); else ohne=$((ohne + 1)); fi
    name=$(basename "$tag")
    if [[ $name == *" "* && $name =~ [äöüÄÖÜß] ]]; then
        sonder=$((sonder + 1))
        [[ $name =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\  ]] || falsch "'$name' does not begin with a date"
        ls "$tag"/*.[Jj][Pp][Gg] >/dev/null 2>&1 || falsch "'$name' holds no photos"
    fi
done < <(find "$archiv" -mindepth 2 -maxdepth 2 -type d -print0)
echo "$titel days with a title file, $ohne without, $sonder with umlauts and blanks"
[[ $titel -ge 3 ]] || falsch "fewer than three titled days"
[[ $ohne -ge 1 ]] || falsch "no untitled day"
[[ $sonder -ge 1 ]] || falsch "no day with umlauts and blanks in its name"

[[ $fehler -eq 0 ]] && echo "sample archive: all checks passed"
exit $fehler
