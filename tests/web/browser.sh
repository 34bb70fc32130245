#!/usr/bin/env bash
# The published pages in a real browser: headless Chromium loads the start page, a year page
# and a day page of a small published archive, each in a frame of a checking page, and every
# image must have loaded, every link into the web folder must resolve and no text may have
# the colour of the page's background.
# Usage: browser.sh <bench_veroeffentlichen> <photo folder> <data folder>. Skipped (77) without chromium.
set -euo pipefail
publizieren=$1 fotos=$2 daten=$3
browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n $browser ]] || { echo "chromium missing, skipped"; exit 77; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
tag="$tmp/archiv/2012/20120715 Fest & Spiel #1"
mkdir -p "$tag" "$tmp/archiv/2012/Sonstiges" "$tmp/www"
i=1; for f in Canon_40D Nikon_D70 Pentax_K10D; do cp "$fotos/$f.jpg" "$tag/IMG_$((i++)).jpg"; done
cp "$fotos/Kodak_CX7530.jpg" "$tmp/archiv/2012/Sonstiges/a.jpg"
printf '[2012]\r\n20120715 Fest & Spiel #1=Fest & "Spiel"\r\nSonstiges=Allerlei\r\n' > "$tmp/archiv/Verzeichnis.dat"
QT_QPA_PLATFORM=offscreen "$publizieren" kelalbum "$tmp/archiv" "$tmp/www" > /dev/null
cat > "$tmp/pruefen.html" <<'HTML'
<!DOCTYPE html><html><body><script>
const seiten = ['www/index.html', 'www/2012/index.html', 'www/2012/20120715%20Fest%20%26%20Spiel%20%231/index.html',
                'www/2012/Sonstiges/index.html'];
const fehler = [];
function pruefen(url) {
  return new Promise(fertig => {
    const f = document.createElement('iframe');
    f.onload = () => {
      const d = f.contentDocument;
      if (!d || !d.body) { fehler.push('nicht geladen: ' + url); fertig(); return; }
      if (d.images.length === 0) fehler.push('keine Bilder: ' + url);
      for (const img of d.images)
        if (!img.complete || img.naturalWidth === 0) fehler.push('Bild: ' + img.src);
      // Text in the colour of the page's background cannot be read (the footer on black pages).
      const grund = f.contentWindow.getComputedStyle(d.body).backgroundColor;
      for (const el of d.querySelectorAll('font, p, h1'))
        if (el.textContent.trim() && f.contentWindow.getComputedStyle(el).color === grund)
          fehler.push('unlesbar: ' + el.textContent.trim().slice(0, 40) + ' in ' + url);
      const links = [...d.querySelectorAll('a[href], link[href]')].map(a => a.href).filter(h => h.startsWith('file:'));
      Promise.all(links.map(h => new Promise(r => {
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
ergebnis=$(timeout 120 "$browser" --headless --no-sandbox --disable-gpu --allow-file-access-from-files \
  --user-data-dir="$tmp/profil" --virtual-time-budget=15000 --dump-dom "file://$tmp/pruefen.html" 2>/dev/null \
  | grep -o '<p id="ergebnis">[^<]*' || true)
echo "${ergebnis:-kein Ergebnis}"
[[ $ergebnis == *"ALLES GUT"* ]]
