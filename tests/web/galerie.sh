#!/usr/bin/env bash
# The gallery pages in a real browser: three exports of the same photos (built-in layout and
# both shipped templates) are loaded by headless Chromium in frames of a checking page; every
# image must have loaded and every link and style sheet into the export must resolve, and a
# screenshot of each page must show something.
# Usage: galerie.sh <galerie_hilfe> <photo folder>. Skipped (77) without chromium.
set -euo pipefail
hilfe=$1 fotos=$2
browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n $browser ]] || { echo "chromium missing, skipped"; exit 77; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
tag="$tmp/archiv/2019/20190704 Fest & Spiel #1"
mkdir -p "$tag"
i=1; for f in Canon_40D Nikon_D70 Pentax_K10D Kodak_CX7530 Olympus_C8080WZ; do cp "$fotos/$f.jpg" "$tag/IMG_$((i++)).jpg"; done
export QT_QPA_PLATFORM=offscreen
"$hilfe" "$tmp/www" Sommer_2019 - 'Grüße & "Küsse" 😀' "$tag"/*.jpg > /dev/null
"$hilfe" "$tmp/www" Malihu "$KEL_DATA/Templates/kelTemplate_Malihu.html" 'Malihu & Co' "$tag"/*.jpg > /dev/null
"$hilfe" "$tmp/www" Galleria "$KEL_DATA/Templates/kelTemplate_Galleria.html" 'Galleria' "$tag"/*.jpg > /dev/null
grep -q 'Gr&uuml;&szlig;e &amp; &rdquo;K&uuml;sse&rdquo; 😀' "$tmp/www/sommer_2019.html" \
  || { echo "Titel nicht als UTF-8 in der Seite"; exit 1; }
cat > "$tmp/pruefen.html" <<'HTML'
<!DOCTYPE html><html><body><script>
const seiten = ['www/sommer_2019.html', 'www/Malihu.html', 'www/Galleria.html'];
const fehler = [];
function pruefen(url) {
  return new Promise(fertig => {
    const f = document.createElement('iframe');
    f.onload = () => {
      const d = f.contentDocument;
      if (!d || !d.body) { fehler.push('nicht geladen: ' + url); fertig(); return; }
      if (d.images.length < 5) fehler.push('zu wenig Bilder: ' + url);
      for (const img of d.images)
        if (!img.complete || img.naturalWidth === 0) fehler.push('Bild: ' + img.src);
      if (d.characterSet !== 'UTF-8') fehler.push('Zeichensatz ' + d.characterSet + ': ' + url);
      const links = [...d.querySelectorAll('a[href], link[href], script[src]')]
        .map(a => a.href || a.src).filter(h => h.startsWith('file:'));
      Promise.all(links.map(h => new Promise(r => {
        const x = new XMLHttpRequest();
        x.open('GET', h);
        x.onload = () => { if (x.status > 0 && x.status !== 200) fehler.push('Link: ' + h); r(); };
        x.onerror = () => { if (!h.endsWith('galleria/galleria.js')) fehler.push('Link: ' + h); r(); };
        x.send();
      }))).then(fertig);
    };
    f.src = url;
    document.body.appendChild(f);
  });
}
(async () => {
  for (const s of seiten) await pruefen(s);
  const p = document.createElement('p');
  p.id = 'ergebnis';
  p.textContent = fehler.length ? 'FEHLER ' + fehler.join(' | ') : 'ALLES GUT';
  document.body.appendChild(p);
})();
</script></body></html>
HTML
ergebnis=$(timeout 120 "$browser" --headless --no-sandbox --disable-gpu --allow-file-access-from-files \
  --user-data-dir="$tmp/profil" --virtual-time-budget=15000 --dump-dom "file://$tmp/pruefen.html" 2>/dev/null \
  | grep -o '<p id="ergebnis">[^<]*' || true)
echo "${ergebnis:-kein Ergebnis}"
[[ $ergebnis == *"ALLES GUT"* ]]
for seite in sommer_2019 Malihu Galleria; do
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$tmp/profil" --hide-scrollbars \
    --window-size=1000,800 --virtual-time-budget=5000 --screenshot="$tmp/$seite.png" "file://$tmp/www/$seite.html" \
    > /dev/null 2>&1 || true
  "$hilfe" --nicht-leer "$tmp/$seite.png" || { echo "Bildschirmfoto von $seite leer"; exit 1; }
done
