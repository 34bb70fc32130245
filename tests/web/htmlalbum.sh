#!/usr/bin/env bash
# The HTML album in a real browser: headless Chromium loads index.html and a photo page of an
# album written by the program (a day folder that is no date and holds "&", "#" and "%", a
# title with umlauts, quotes, "<b>" and an emoji). Every image must have loaded, every link
# must resolve to a file, the title must read as typed, and screenshots of both pages must
# show something.
# Usage: htmlalbum.sh <bench_htmlalbum> <photo folder>. Skipped (77) without chromium.
set -euo pipefail
programm=$1 fotos=$2
browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n $browser ]] || { echo "chromium missing, skipped"; exit 77; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
tag="$tmp/archiv/2012/20120715"
sonst="$tmp/archiv/2012/Fest & Spiel #1 50%"
mkdir -p "$tag" "$sonst" "$tmp/web"
i=1; for f in Canon_40D Nikon_D70 Pentax_K10D; do cp "$fotos/$f.jpg" "$tag/IMG_$((i++)).jpg"; done
cp "$fotos/Kodak_CX7530.jpg" "$sonst/a.jpg"
titel='Grüße & „Feste“ <b> 🌊'
QT_QPA_PLATFORM=offscreen "$programm" album "$tmp/web" "$titel" "$tmp/archiv" \
  2012/20120715/IMG_1.jpg 2012/20120715/IMG_2.jpg "2012/Fest & Spiel #1 50%/a.jpg" 2012/20120715/IMG_3.jpg > /dev/null
album="$tmp/web/album"
[[ -f "$album/index.html" && -f "$album/b_2012_07_15_0004.html" ]] || { echo "album not written"; exit 1; }
cat > "$tmp/pruefen.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
const seiten = [
  ['web/album/index.html', 'Grüße & “Feste“ <b> 🌊 (4)', 4],
  ['web/album/b_Fest%20%26%20Spiel%20%231%2050%25_0003.html', 'Grüße & “Feste“ <b> 🌊 (3/4)', 1],
];
const fehler = [];
function pruefen([url, ueberschrift, bilder]) {
  return new Promise(fertig => {
    const f = document.createElement('iframe');
    f.onload = () => {
      const d = f.contentDocument;
      if (!d || !d.body) { fehler.push('nicht geladen: ' + url); fertig(); return; }
      if (d.title !== 'Grüße & „Feste“ <b> 🌊') fehler.push('Titel: ' + d.title);
      const h1 = d.querySelector('h1');
      if (!h1 || h1.textContent !== ueberschrift) fehler.push('Überschrift: ' + (h1 && h1.textContent));
      if (d.querySelectorAll('b').length) fehler.push('Markup aus dem Titel: ' + url);
      if (d.images.length !== bilder) fehler.push(d.images.length + ' Bilder: ' + url);
      for (const img of d.images)
        if (!img.complete || img.naturalWidth === 0) fehler.push('Bild: ' + img.src);
      const links = [...d.querySelectorAll('a[href]')].map(a => a.href);
      if (links.length === 0) fehler.push('keine Links: ' + url);
      Promise.all(links.map(h => new Promise(r => {
        if (!h.startsWith('file:')) { fehler.push('Link nach draußen: ' + h); r(); return; }
        const x = new XMLHttpRequest();
        x.open('GET', h);
        x.onload = () => { if (x.status > 0 && x.status !== 200) fehler.push('Link: ' + h); r(); };
        x.onerror = () => { fehler.push('Link: ' + h); r(); };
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
chrom() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --allow-file-access-from-files \
    --user-data-dir="$tmp/profil" --virtual-time-budget=15000 "$@" 2>/dev/null
}
ergebnis=$(chrom --dump-dom "file://$tmp/pruefen.html" | grep -o '<p id="ergebnis">[^<]*' || true)
echo "${ergebnis:-kein Ergebnis}"
[[ $ergebnis == *"ALLES GUT"* ]] || exit 1
for seite in index.html b_2012_07_15_0002.html; do
  chrom --window-size=900,700 --screenshot="$tmp/bild.png" "file://$album/$seite" > /dev/null || true
  [[ -s $tmp/bild.png ]] || { echo "no screenshot of $seite"; exit 1; }
  echo -n "$seite: "
  "$programm" leer "$tmp/bild.png" || { echo "screenshot of $seite is blank"; exit 1; }
  rm -f "$tmp/bild.png"
done
