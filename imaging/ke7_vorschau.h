#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Thumbnails of photos for the day overview. They come from the desktop's shared thumbnail
// cache (the freedesktop Thumbnail Managing Standard, which file managers and image viewers
// use too) when it holds a fresh one, else from the thumbnail the camera embedded in the EXIF
// block, else from a DCT-scaled decode of the photo. What the program makes it gives back to
// the cache, so the file manager shows it at once as well. Every function may run on any
// thread.

// The shared cache below a root folder ($XDG_CACHE_HOME/thumbnails). A cache that cannot be
// read or written is no error: the overview then works from its own memory.
class TkelVorschauCache
{
public:
    // The standard's two sizes: the longest side of a thumbnail in "normal/" and "large/".
    static constexpr int kNormal = 128;
    static constexpr int kGross = 256;

    explicit TkelVorschauCache(const QString &wurzel = StandardWurzel());
    // $XDG_CACHE_HOME/thumbnails, with ~/.cache when the variable is unset or not absolute.
    static QString StandardWurzel();
    QString Wurzel() const { return m_wurzel; }

    // The photo's URI as the standard hashes it: "file://" and the absolute path with every
    // byte outside the unreserved characters and "/" percent-encoded (UTF-8).
    static QByteArray Uri(const QString &pfad);
    // The file name in the cache: the MD5 of the URI in lower-case hex, ".png".
    static QString Name(const QString &pfad);
    // The folder for thumbnails whose longest side is up to `kante`: normal/ or large/.
    QString Ordner(int kante) const;
    // The standard's place for the photos this program failed on.
    QString FehlerOrdner() const;

    // The cached thumbnail of `pfad` for tiles of `kante` pixels, when it is there, names this
    // photo by its URI and has the photo's modification time (seconds); a null picture else.
    QImage Lesen(const QString &pfad, qint64 mtime, int kante) const;
    // Stores a thumbnail (its longest side at most kGross) as the standard says: PNG with
    // Thumb::URI, Thumb::MTime and the original's size, written atomically, mode 0600, the
    // folders 0700. False when the cache cannot take it.
    bool Schreiben(const QString &pfad, qint64 mtime, const QImage &bild, QSize original) const;
    // Notes that the photo cannot be read (in fail/kelalbum-<version>/), so that the next
    // overview does not try again while the file is unchanged.
    bool FehlerMerken(const QString &pfad, qint64 mtime) const;
    bool IstFehlgeschlagen(const QString &pfad, qint64 mtime) const;

private:
    QString m_wurzel;
};

// Where a thumbnail came from, fastest first.
enum class TkelVorschauQuelle { Cache, Exif, Dekodiert, Fehler };

struct TkelVorschau
{
    QImage bild; // upright, its longest side at most the tile size; null for Fehler
    TkelVorschauQuelle quelle = TkelVorschauQuelle::Fehler;
    qint64 mtime = 0; // the photo's modification time (seconds) when it was read
    QSize original; // its upright size; empty when unknown
};

// The thumbnail of `pfad` for tiles of `kante` pixels, upright. `cache` may be null (no shared
// cache). With `zurueckgeben`, a thumbnail made from the photo is written to the cache and a
// photo that cannot be read is noted there as failed; without, the caller does that later
// with VorschauZurueckgeben, when the tile is on screen.
TkelVorschau VorschauLaden(const QString &pfad, int kante, const TkelVorschauCache *cache, bool zurueckgeben = true);
void VorschauZurueckgeben(const QString &pfad, const TkelVorschau &vorschau, const TkelVorschauCache &cache);
