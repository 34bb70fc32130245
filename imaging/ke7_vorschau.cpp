/*
 * Makes thumbnails for JPEG photos and keeps them in a cache laid out like the freedesktop
 * thumbnail store. Entries are PNGs named by the MD5 of the file URI, under normal or large, and
 * failures are noted under fail. VorschauLaden tries the cache first, then a noted failure, then
 * the camera's EXIF thumbnail, and last a DCT-scaled decode. VorschauZurueckgeben writes the
 * result back, either at once or later on a worker. Each entry carries the URI and the
 * modification time as PNG text, and a reader uses an entry only when both match.
 */
#include "imaging/ke7_vorschau.h"

#include "framework/ke7_atomar.h"
#include "framework/ke7_error.h"
#include "imaging/ke7_exif.h"
#include "imaging/ke7_jpeg.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <sys/stat.h>

namespace {

// The EXIF block is one APP1 segment of at most 64 KiB, after at most a JFIF segment.
constexpr qint64 kKopfBytes = 128 * 1024;

// A thumbnail that claims more than this is no thumbnail of the standard's sizes.
constexpr int kGroessteKante = 4 * TkelVorschauCache::kGross;

QByteArray kopfLesen(const QString &pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return QByteArray();
    // Only the first 128 KiB are read, enough for the EXIF block and the thumbnail inside it.
    return datei.read(kKopfBytes);
}

// A folder the standard wants private; an existing one is left as it is.
bool privatOrdner(const QString &pfad)
{
    if (QFileInfo(pfad).isDir())
        return true;
    // Parent folders get the default mode; only the last level is made with 0700.
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    // EEXIST covers another thread creating the folder between the check and mkdir.
    return ::mkdir(QFile::encodeName(pfad).constData(), 0700) == 0 || errno == EEXIST;
}

QSize einpassen(QSize bild, int kante)
{
    // Never enlarges: into 256, a 4000x3000 size becomes 256x192, while 200x150 stays as it is.
    if (bild.width() <= kante && bild.height() <= kante)
        return bild;
    // expandedTo keeps at least one pixel: a 10000x10 panorama fitted into 256 would otherwise
    // have a height of 0.
    return bild.scaled(kante, kante, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage verkleinern(const QImage &bild, int kante)
{
    const QSize ziel = einpassen(bild.size(), kante);
    return ziel == bild.size() ? bild : bild.scaled(ziel, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Some cameras pad a thumbnail of another aspect ratio with black bars; such a one would show
// the bars in the overview, so the photo is decoded instead.
bool gleichesFormat(QSize a, QSize b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const double fa = double(a.width()) / a.height();
    const double fb = double(b.width()) / b.height();
    // Ratios may differ by up to 3 percent. 160x120 (1.333) matches 4000x3000, but against
    // 6000x4000 (1.5) the difference is 0.167, more than the allowed 0.045.
    return std::abs(fa - fb) <= 0.03 * fb;
}

QString programmKennung()
{
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("kelalbum-") + (version.isEmpty() ? QStringLiteral("0") : version);
}

} // namespace

TkelVorschauCache::TkelVorschauCache(const QString &wurzel)
    : m_wurzel(wurzel)
{
}

QString TkelVorschauCache::StandardWurzel()
{
    QString basis = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as the XDG base directory rules ask.
    if (basis.isEmpty() || !QDir::isAbsolutePath(basis))
        basis = QDir::homePath() + QStringLiteral("/.cache");
    return basis + QStringLiteral("/thumbnails");
}

QByteArray TkelVorschauCache::Uri(const QString &pfad)
{
    const QByteArray roh = QFile::encodeName(QFileInfo(pfad).absoluteFilePath());
    // Escaped as GLib escapes a file URI, since that is the name file managers hash: letters,
    // digits and -._~ stay, and so do !$&'()*+,=:@ and /; ";" and "#" are escaped too.
    return QByteArray("file://") + roh.toPercentEncoding("/!$&'()*+,=:@", QByteArray());
}

QString TkelVorschauCache::Name(const QString &pfad)
{
    return QString::fromLatin1(QCryptographicHash::hash(Uri(pfad), QCryptographicHash::Md5).toHex())
        + QStringLiteral(".png");
}

QString TkelVorschauCache::Ordner(int kante) const
{
    // An edge up to kNormal uses normal; any larger edge uses large.
    return m_wurzel + (kante <= kNormal ? QStringLiteral("/normal") : QStringLiteral("/large"));
}

QString TkelVorschauCache::FehlerOrdner() const
{
    // Failures are noted per program version, so a new version tries those photos again.
    return m_wurzel + QStringLiteral("/fail/") + programmKennung();
}

QImage TkelVorschauCache::Lesen(const QString &pfad, qint64 mtime, int kante) const
{
    // Opened first: a reader given a name that does not exist tries it with every image
    // suffix it knows, dozens of failed opens per tile.
    QFile datei(Ordner(kante) + QLatin1Char('/') + Name(pfad));
    if (!datei.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader leser(&datei, "png");
    // The size comes from the PNG header, so an oversized entry is refused before any pixels are
    // allocated.
    const QSize groesse = leser.size();
    if (!groesse.isValid() || groesse.width() > kGroessteKante || groesse.height() > kGroessteKante)
        return QImage();
    QImage bild = leser.read();
    if (bild.isNull())
        return QImage();
    // A file of another photo under this name (a hash collision or a foreign writer), or a
    // thumbnail of the photo as it was before it changed, is not used.
    if (bild.text(QStringLiteral("Thumb::URI")).toUtf8() != Uri(pfad)
        || bild.text(QStringLiteral("Thumb::MTime")) != QString::number(mtime))
        return QImage();
    // An entry from large is shrunk to the edge that was asked for.
    return verkleinern(bild, kante);
}

bool TkelVorschauCache::Schreiben(const QString &pfad, qint64 mtime, const QImage &bild, QSize original) const
{
    if (bild.isNull())
        return false;
    // The folder depends on the thumbnail's own size; a thumbnail that fits kNormal goes to
    // normal.
    const int kante = std::max(bild.width(), bild.height()) <= kNormal ? kNormal : kGross;
    const QString ordner = Ordner(kante);
    if (!privatOrdner(m_wurzel) || !privatOrdner(ordner))
        return false;
    QImage png = verkleinern(bild, kGross);
    png.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(Uri(pfad)));
    png.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    png.setText(QStringLiteral("Thumb::Mimetype"), QStringLiteral("image/jpeg"));
    png.setText(QStringLiteral("Thumb::Size"), QString::number(QFileInfo(pfad).size()));
    if (original.isValid()) {
        png.setText(QStringLiteral("Thumb::Image::Width"), QString::number(original.width()));
        png.setText(QStringLiteral("Thumb::Image::Height"), QString::number(original.height()));
    }
    png.setText(QStringLiteral("Software"), QStringLiteral("kelAlbum"));
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    if (!png.save(&puffer, "PNG"))
        return false;
    // Written atomically, so a reader on another thread never sees a half-written PNG.
    TkelAtomarDatei datei(ordner + QLatin1Char('/') + Name(pfad), TkelAtomarDatei::Sicherung::NurAtomar);
    datei.setNeuModus(0600);
    return datei.oeffnen() && datei.schreiben(daten) && datei.einsetzen();
}

bool TkelVorschauCache::FehlerMerken(const QString &pfad, qint64 mtime) const
{
    const QString ordner = FehlerOrdner();
    if (!privatOrdner(m_wurzel) || !privatOrdner(m_wurzel + QStringLiteral("/fail")) || !privatOrdner(ordner))
        return false;
    // A 1x1 transparent PNG serves only as a marker; IstFehlgeschlagen checks its text chunks.
    QImage zeichen(1, 1, QImage::Format_ARGB32);
    zeichen.fill(Qt::transparent);
    zeichen.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(Uri(pfad)));
    zeichen.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    zeichen.setText(QStringLiteral("Software"), QStringLiteral("kelAlbum"));
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    if (!zeichen.save(&puffer, "PNG"))
        return false;
    TkelAtomarDatei datei(ordner + QLatin1Char('/') + Name(pfad), TkelAtomarDatei::Sicherung::NurAtomar);
    datei.setNeuModus(0600);
    return datei.oeffnen() && datei.schreiben(daten) && datei.einsetzen();
}

bool TkelVorschauCache::IstFehlgeschlagen(const QString &pfad, qint64 mtime) const
{
    QFile datei(FehlerOrdner() + QLatin1Char('/') + Name(pfad));
    if (!datei.open(QIODevice::ReadOnly))
        return false;
    QImageReader leser(&datei, "png");
    // A file larger than 16 pixels on a side is not taken for a failure marker.
    if (leser.size().width() > 16 || leser.size().height() > 16)
        return false;
    const QImage zeichen = leser.read();
    return !zeichen.isNull() && zeichen.text(QStringLiteral("Thumb::URI")).toUtf8() == Uri(pfad)
        && zeichen.text(QStringLiteral("Thumb::MTime")) == QString::number(mtime);
}

void VorschauZurueckgeben(const QString &pfad, const TkelVorschau &vorschau, const TkelVorschauCache &cache)
{
    // A failure found already noted comes back with mtime -1 and is not noted again. A thumbnail
    // that came from the cache is not written back.
    if (vorschau.quelle == TkelVorschauQuelle::Fehler && vorschau.mtime >= 0)
        cache.FehlerMerken(pfad, vorschau.mtime);
    else if (vorschau.quelle != TkelVorschauQuelle::Cache)
        cache.Schreiben(pfad, vorschau.mtime, vorschau.bild, vorschau.original);
}

TkelVorschau VorschauLaden(const QString &pfad, int kante, const TkelVorschauCache *cache, bool zurueckgeben)
{
    TkelVorschau v;
    const QFileInfo info(pfad);
    if (!info.isFile())
        return v;
    // Whole seconds, the same form that Thumb::MTime stores and compares.
    const qint64 mtime = info.lastModified().toSecsSinceEpoch();
    v.mtime = mtime;
    if (cache) {
        v.bild = cache->Lesen(pfad, mtime, kante);
        if (!v.bild.isNull()) {
            v.quelle = TkelVorschauQuelle::Cache;
            return v;
        }
        if (cache->IstFehlgeschlagen(pfad, mtime)) {
            v.quelle = TkelVorschauQuelle::Fehler;
            v.mtime = -1; // noted already
            return v;
        }
    }

    const QByteArray kopf = kopfLesen(pfad);
    QBuffer kopfLeser;
    kopfLeser.setData(kopf);
    kopfLeser.open(QIODevice::ReadOnly);
    // Orientation comes from the header alone, before the decoder opens the file.
    const TkelLage lage(ExifOrientierungLesen(kopfLeser));
    QSize original;
    try {
        // The tolerant reader keeps a damaged photo showable instead of turning it into a grey
        // error tile.
        TkelJpegLeser leser(pfad, kelJpegMaxPixel, TkelJpegSchaden::Dulden);
        original = QSize(leser.breite(), leser.hoehe());
        const QSize aufrecht = lage.aufrecht(original);

        // The camera's own thumbnail is good enough for a tile no larger than it.
        const QByteArray exif = ExifVorschau(kopf);
        if (!exif.isEmpty()) {
            QImage klein = QImage::fromData(exif, "JPEG");
            if (!klein.isNull() && gleichesFormat(klein.size(), original)
                && std::max(klein.width(), klein.height()) >= std::min(kante, kGroessteKante)) {
                v.bild = verkleinern(lage.aufrichten(klein), kante);
                v.quelle = TkelVorschauQuelle::Exif;
            }
        }
        if (v.bild.isNull()) {
            const QSize ziel = einpassen(original, kante);
            // The smallest DCT scale that still covers the target size, so large photos decode
            // much faster.
            leser.setSkalierung(TkelJpegLeser::skalierungFuer(original, ziel));
            leser.starten();
            const QImage roh = leser.bildLesen();
            v.bild = verkleinern(lage.aufrichten(roh), kante);
            v.quelle = TkelVorschauQuelle::Dekodiert;
        }
        // The stored size is turned upright for Thumb::Image::Width and Height.
        v.original = aufrecht;
    } catch (const TkelFehler &) {
        // Any decoder failure leaves an empty picture but keeps mtime, so the failure can be tied
        // to this version of the file.
        v = TkelVorschau();
        v.mtime = mtime;
    }
    // The overview passes false and gives the thumbnail back later at lower priority.
    if (cache && zurueckgeben)
        VorschauZurueckgeben(pfad, v, *cache);
    return v;
}
