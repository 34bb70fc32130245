#!/usr/bin/env bash
# End-to-end: the built kelalbum in a real X server (Xvfb), a temporary home with a prepared
# settings file, keys pressed in the real window, the window title checked.
#   smoke.sh <kelalbum binary> <make-sample-archive script> [folder of the real photos]
set -euo pipefail
programm=$1
archivskript=$2
export fotos=${3:-}

for werkzeug in xvfb-run xdotool convert; do
    if ! command -v "$werkzeug" >/dev/null; then
        echo "SKIP: $werkzeug missing"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
       XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp/tmp TZ=Europe/Berlin
mkdir -p "$XDG_CONFIG_HOME/tarnel/kelAlbum" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

"$archivskript" "$tmp/Fotos" >/dev/null
export basis=$tmp/Fotos/
# A phone photo stored lying (600 x 450) with EXIF orientation 6: the window must show it
# upright, as the same scene stands in the test photo stored upright.
if [[ -n $fotos && -f $fotos/orientation/portrait_6.jpg ]]; then
    mkdir -p "$tmp/Fotos/2013/20130401"
    cp "$fotos/orientation/portrait_6.jpg" "$tmp/Fotos/2013/20130401/"
fi
# A day of files that are no good photos, for the overview: the year's title store goes, so
# the start lists the new day.
export kaputt="${basis}2012/20120101 Kaputt"
mkdir -p "$kaputt"
printf 'kein Foto' > "$kaputt/text.jpg"
: > "$kaputt/leer.jpg"
convert -size 1x1 xc:red "$kaputt/1x1.jpg"
if [[ -n $fotos && -f $fotos/Nikon_D70.jpg ]]; then
    cp "$fotos/Nikon_D70.jpg" "$kaputt/Grüße #1.jpg"
    head -c 20000 "$fotos/Nikon_D70.jpg" > "$kaputt/halb.jpg"
fi
find "${basis}2012" -maxdepth 1 -iname verzeichnis.dat -delete
printf '[Tam_ParGlobal]\r\nED_GRUNDPFAD=%s\r\nED_GRUNDPFAD_Keys_00=%s;%s;\r\nED_EXPORTTOHTML_ENABLED=0\r\n[Tam_Main]\r\ncb_Jahre=%s2012\r\ncb_Tage=%s2012/20120315\r\n' \
    "$basis" "$basis" "$basis" "$basis" "$basis" > "$XDG_CONFIG_HOME/tarnel/kelAlbum/kelAlbum.ini"

cat > "$tmp/lauf.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
programm=$1
"$programm" > "$TMPDIR/kelalbum.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
# Esc ends the program on its press; xdotool then fails on the window that is gone before it
# lets the key go, and the server's auto-repeat would press Esc in the next program started.
mit_esc_beenden() {
    xdotool key --window "$1" Escape >/dev/null 2>&1 || true
    xdotool keyup Escape >/dev/null 2>&1 || true
}
fenster=""
for _ in $(seq 1 100); do
    fenster=$(xdotool search --name '^kelAlbum \[9\.30\]' 2>/dev/null | head -n 1 || true)
    [[ -n $fenster ]] && break
    kill -0 "$pid" 2>/dev/null || { echo "kelalbum ended early"; cat "$TMPDIR/kelalbum.log"; exit 1; }
    sleep 0.2
done
[[ -n $fenster ]] || { echo "no window titled 'kelAlbum [9.30] ...'"; xdotool search --name . getwindowname %@ || true; exit 1; }
erster=$(xdotool getwindowname "$fenster")
echo "title: $erster"
[[ $erster == "kelAlbum [9.30] $basis"2012/20120315/* ]] || { echo "the remembered day is not shown"; exit 1; }
[[ $erster == *.JPG || $erster == *.jpg || $erster == *.jpeg ]] || { echo "the caption carries more than the photo's path"; exit 1; }

xdotool windowactivate --sync "$fenster" 2>/dev/null || xdotool windowfocus --sync "$fenster"
xdotool key --window "$fenster" space
zweiter=""
for _ in $(seq 1 50); do
    zweiter=$(xdotool getwindowname "$fenster")
    [[ $zweiter != "$erster" ]] && break
    sleep 0.1
done
echo "after Space: $zweiter"
[[ $zweiter != "$erster" && $zweiter == "kelAlbum [9.30] "* ]] || { echo "Space did not move to the next photo"; exit 1; }

# Esc in an open drop-down list closes the list, not the program.
xdotool mousemove 100 15 click 1
sleep 0.5
xdotool key Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "Esc in the open year list ended the program"; exit 1; }
[[ $(xdotool getwindowname "$fenster") == "$zweiter" ]] || { echo "Esc in the open year list changed the photo"; exit 1; }

# Return and Enter in an open list pick the entry the arrow keys moved to.
# warte_auf_titel <literal beginning> <pattern for the rest>
warte_auf_titel() {
    local anfang=$1 rest=$2 titel=""
    for _ in $(seq 1 100); do
        titel=$(xdotool getwindowname "$fenster")
        # shellcheck disable=SC2053
        [[ $titel == "$anfang"$rest ]] && { echo "title: $titel"; return 0; }
        sleep 0.1
    done
    echo "title: $titel"
    return 1
}
xdotool mousemove 100 15 click 1
sleep 0.5
xdotool key Down
sleep 0.2
xdotool key Return
warte_auf_titel "kelAlbum [9.30] ${basis}2013/20130824 Bergtour/" '*' \
    || { echo "Down, Return in the open year list did not pick the next year"; exit 1; }
# The day list: into its text, open it with Alt+Down, one day up, keypad Enter.
xdotool mousemove 300 15 click 1
sleep 0.5
xdotool key alt+Down
sleep 0.5
xdotool key Up
sleep 0.2
xdotool key KP_Enter
warte_auf_titel "kelAlbum [9.30] ${basis}2013/2013-07-20 F" '*/*' \
    || { echo "Up, Enter in the open day list did not pick that day"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "the program ended"; exit 1; }

mit_esc_beenden "$fenster"
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "Esc did not end the program"; kill "$pid"; exit 1; fi
wait "$pid" || true
grep -q 'cb_Tage=' "$XDG_CONFIG_HOME/tarnel/kelAlbum/kelAlbum.ini" || { echo "state not saved"; exit 1; }
bestanden=1

if [[ -f ${basis}2013/20130401/portrait_6.jpg ]]; then
    printf '[Tam_ParGlobal]\r\nED_GRUNDPFAD=%s\r\nED_GRUNDPFAD_Keys_00=%s;%s;\r\nED_EXPORTTOHTML_ENABLED=0\r\n[Tam_Main]\r\ncb_Jahre=%s2013\r\ncb_Tage=%s2013/20130401\r\n' \
        "$basis" "$basis" "$basis" "$basis" "$basis" > "$XDG_CONFIG_HOME/tarnel/kelAlbum/kelAlbum.ini"
    "$programm" > "$TMPDIR/kelalbum2.log" 2>&1 &
    pid=$!
    fenster=""
    for _ in $(seq 1 100); do
        fenster=$(xdotool search --name '^kelAlbum \[9\.30\].*portrait_6\.jpg$' 2>/dev/null | head -n 1 || true)
        [[ -n $fenster ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    [[ -n $fenster ]] || { echo "portrait_6.jpg is not shown"; cat "$TMPDIR/kelalbum2.log"; exit 1; }
    # Qt's reader stands the photo up on its own, independent of the program.
    convert "$fotos/orientation/portrait_6.jpg" -auto-orient "$TMPDIR/aufrecht.png"
    # The large view is black around the photo: what is not black below the tool bar is the
    # photo at its natural size.
    abweichung=1
    for _ in $(seq 1 50); do
        import -window root "$TMPDIR/bildschirm.png"
        convert "$TMPDIR/bildschirm.png" -crop 1280x980+0+40 +repage -fuzz 5% -trim +repage "$TMPDIR/foto.png"
        groesse=$(identify -format '%wx%h' "$TMPDIR/foto.png")
        if [[ $groesse == 450x600 ]]; then
            abweichung=$(compare -metric RMSE "$TMPDIR/foto.png" "$TMPDIR/aufrecht.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
            break
        fi
        sleep 0.2
    done
    echo "portrait_6.jpg shown as $groesse, mean deviation from upright $abweichung"
    [[ $groesse == 450x600 ]] || { echo "portrait_6.jpg is not shown upright"; exit 1; }
    awk -v a="$abweichung" 'BEGIN { exit !(a < 0.02) }' || { echo "portrait_6.jpg is turned or mirrored"; exit 1; }
    mit_esc_beenden "$fenster"
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill "$pid"
    bestanden=2
fi
# The overview (F6) of that day: the program keeps running while the tiles of damaged, cut,
# empty and oddly named files load; End, Return show the last photo and leave the grid; Esc in
# the grid leaves it, and the program goes on.
printf '[Tam_ParGlobal]\r\nED_GRUNDPFAD=%s\r\nED_GRUNDPFAD_Keys_00=%s;%s;\r\nED_EXPORTTOHTML_ENABLED=0\r\n[Tam_Main]\r\ncb_Jahre=%s2012\r\ncb_Tage=%s\r\n' \
    "$basis" "$basis" "$basis" "$basis" "$kaputt" > "$XDG_CONFIG_HOME/tarnel/kelAlbum/kelAlbum.ini"
"$programm" > "$TMPDIR/kelalbum3.log" 2>&1 &
pid=$!
fenster=""
for _ in $(seq 1 100); do
    fenster=$(xdotool search --name '^kelAlbum \[9\.30\].*20120101 Kaputt/' 2>/dev/null | head -n 1 || true)
    [[ -n $fenster ]] && break
    kill -0 "$pid" 2>/dev/null || { echo "kelalbum ended on the day of bad files"; cat "$TMPDIR/kelalbum3.log"; exit 1; }
    sleep 0.2
done
[[ -n $fenster ]] || { echo "the day of bad files is not shown"; exit 1; }
xdotool windowactivate --sync "$fenster" 2>/dev/null || xdotool windowfocus --sync "$fenster"
xdotool key --window "$fenster" F6
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "the overview of bad files ended the program"; cat "$TMPDIR/kelalbum3.log"; exit 1; }
xdotool key --window "$fenster" End
sleep 0.3
xdotool key --window "$fenster" Return
warte_auf_titel "kelAlbum [9.30] $kaputt/text.jpg" '' || { echo "End, Return in the overview did not show the last photo"; exit 1; }
xdotool key --window "$fenster" F6
sleep 0.5
xdotool key --window "$fenster" Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "Esc in the overview ended the program"; exit 1; }
[[ $(xdotool getwindowname "$fenster") == "kelAlbum [9.30] $kaputt/text.jpg" ]] || { echo "Esc in the overview changed the photo"; exit 1; }
echo "overview of the day of bad files: keys work"
kill "$pid" 2>/dev/null || true
wait "$pid" || true
bestanden=$((bestanden + 1))
# A read-only archive without title stores (a backup disk): the program says once that titles
# cannot be saved there, then shows its photos, and leaves the archive as it was.
"$programm" /Projekt=nurlesen > "$TMPDIR/nurlesen.log" 2>&1 &
pid=$!
meldung=""
for _ in $(seq 1 100); do
    meldung=$(xdotool search --onlyvisible --name '^kelAlbum$' 2>/dev/null | head -n 1 || true)
    [[ -n $meldung ]] && break
    kill -0 "$pid" 2>/dev/null || { echo "kelalbum ended on the read-only archive"; cat "$TMPDIR/nurlesen.log"; exit 1; }
    sleep 0.2
done
[[ -n $meldung ]] || { echo "no message about the read-only archive"; exit 1; }
fenster=""
for _ in $(seq 1 100); do
    # The box may still be coming up when the first Return is sent: OK until it is gone.
    if xdotool search --onlyvisible --name '^kelAlbum$' >/dev/null 2>&1; then
        xdotool windowactivate --sync "$meldung" >/dev/null 2>&1 || xdotool windowfocus "$meldung" >/dev/null 2>&1 || true
        xdotool key --window "$meldung" Return >/dev/null 2>&1 || true
    fi
    fenster=$(xdotool search --onlyvisible --name '^kelAlbum \[9\.30\]' 2>/dev/null | head -n 1 || true)
    [[ -n $fenster ]] && break
    sleep 0.2
done
[[ -n $fenster ]] || { echo "no main window on the read-only archive"; exit 1; }
titel=$(xdotool getwindowname "$fenster")
echo "read-only archive: $titel"
[[ $titel == "kelAlbum [9.30] $nurlesen"* && ( $titel == *.JPG || $titel == *.jpg || $titel == *.jpeg ) ]] \
    || { echo "the read-only archive shows no photo"; exit 1; }
xdotool windowactivate --sync "$fenster" >/dev/null 2>&1 || xdotool windowfocus "$fenster" >/dev/null 2>&1 || true
mit_esc_beenden "$fenster"
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" || true
[[ $(find "$nurlesen" -newer "$TMPDIR/nurlesen.stand" | wc -l) == 0 ]] || { echo "the read-only archive was changed"; exit 1; }
echo "$((bestanden + 1)) passed, 0 failed"
INNER
chmod +x "$tmp/lauf.sh"

export nurlesen=$tmp/NurLesen/
cp -a "$tmp/Fotos" "$tmp/NurLesen"
find "$nurlesen" -iname verzeichnis.dat -delete
chmod -R a-w "$nurlesen"
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
printf '[Tam_ParGlobal]\r\nED_GRUNDPFAD=%s\r\nED_GRUNDPFAD_Keys_00=%s;%s;\r\nED_EXPORTTOHTML_ENABLED=0\r\n' \
    "$nurlesen" "$nurlesen" "$nurlesen" > "$XDG_CONFIG_HOME/tarnel/kelAlbum/kelAlbum_nurlesen.ini"
touch "$TMPDIR/nurlesen.stand"
sleep 1
# Other X servers may be starting at the same moment (tests run in parallel): xvfb-run -a
# alone would race them for the same display number, so each run starts its search elsewhere.
# -noreset: by default the server resets when its last client leaves, and a program started
# in that moment cannot connect (Qt then aborts); here one program follows the other.
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -noreset" "$tmp/lauf.sh" "$programm"
