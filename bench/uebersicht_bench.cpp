// The day overview at 1920 x 1080: the time from a day's photo list to its first screen of
// tiles, for 24 MP camera photos with an EXIF thumbnail (shared cache cold and warm), for the
// same photos without one (cold: every tile a DCT-scaled decode, on all cores, against one
// decode on one core), and for moving to the next day whose thumbnails are cached; then the
// peak memory while a day of 5,000 photos is scrolled from top to bottom.
//
//   bench_uebersicht [--runden N] [--fotos N]
//
// The photos are hard links of one picture made with ImageMagick (bench-data), so a day costs
// no disk; the shared cache names thumbnails by path, so every link is a photo of its own.

#include "bench/bench_gemeinsam.h"
#include "imaging/ke7_jpeg.h"
#include "imaging/ke7_uebersicht.h"
#include "imaging/ke7_uebersichtmodell.h"
#include "imaging/ke7_vorschau.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

// Waits for the next event as the program's event loop does: a loop that only polls would
// keep one of the cores the workers need.
void warten()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void le16(QByteArray &b, int w)
{
    b.append(char(w & 0xFF)).append(char((w >> 8) & 0xFF));
}
void le32(QByteArray &b, quint32 w)
{
    le16(b, int(w & 0xFFFF));
    le16(b, int(w >> 16));
}
void eintrag(QByteArray &b, int tag, int typ, quint32 wert)
{
    le16(b, tag);
    le16(b, typ);
    le32(b, 1);
    if (typ == 3) {
        le16(b, int(wert));
        le16(b, 0);
    } else {
        le32(b, wert);
    }
}

// The photo with an EXIF block in front holding the orientation and a 160 x 107 thumbnail, as
// a camera writes it.
QByteArray mitExifVorschau(const QString &foto, const QString &arbeit)
{
    const QString klein = arbeit + QStringLiteral("/vorschau.jpg");
    TkelJpegSchreiber::bildSchreiben(
        klein, TkelJpegLeser::laden(foto, QSize(160, 107)).scaled(160, 107, Qt::IgnoreAspectRatio));
    QFile k(klein);
    k.open(QIODevice::ReadOnly);
    const QByteArray vorschau = k.readAll();
    QByteArray tiff("II*\0", 4);
    le32(tiff, 8);
    le16(tiff, 1);
    eintrag(tiff, 0x0112, 3, 1);
    le32(tiff, 26);
    le16(tiff, 3);
    eintrag(tiff, 0x0103, 3, 6);
    eintrag(tiff, 0x0201, 4, 68);
    eintrag(tiff, 0x0202, 4, quint32(vorschau.size()));
    le32(tiff, 0);
    tiff += vorschau;
    QByteArray app1("\xFF\xE1", 2);
    const int laenge = 2 + 6 + int(tiff.size());
    app1.append(char(laenge >> 8)).append(char(laenge & 0xFF));
    app1.append("Exif\0\0", 6).append(tiff);
    QFile f(foto);
    f.open(QIODevice::ReadOnly);
    const QByteArray jpeg = f.readAll();
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

QStringList tag(const QString &ordner, const QString &quelle, int anzahl)
{
    QDir().mkpath(ordner);
    QStringList fotos;
    for (int i = 0; i < anzahl; ++i) {
        const QString pfad = ordner + QStringLiteral("/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::exists(pfad) && ::link(QFile::encodeName(quelle).constData(), QFile::encodeName(pfad).constData()) != 0)
            return {};
        fotos << pfad;
    }
    return fotos;
}

QList<int> sichtbar(TkelUebersicht &raster)
{
    QList<int> zeilen;
    const QRect flaeche = raster.viewport()->rect();
    for (int z = 0; z < raster.Modell()->rowCount(); ++z)
        if (raster.visualRect(raster.Modell()->index(z)).intersects(flaeche))
            zeilen << z;
    return zeilen;
}

// From the day's list to every tile on screen filled, in ms.
double ersterSchirm(TkelUebersicht &raster, const QStringList &fotos, int *kacheln = nullptr)
{
    QElapsedTimer uhr;
    uhr.start();
    raster.Modell()->setFotos(fotos);
    raster.scrollToTop();
    raster.viewport()->repaint();
    const QList<int> zeilen = sichtbar(raster);
    for (;;) {
        warten();
        bool alle = true;
        for (int z : zeilen)
            alle = alle && raster.Modell()->IstGeladen(z);
        if (alle)
            break;
    }
    raster.viewport()->repaint();
    if (kacheln)
        *kacheln = int(zeilen.size());
    return double(uhr.nsecsElapsed()) / 1e6;
}

void leeren(const QString &cache)
{
    QDir(cache).removeRecursively();
}

long spitzeKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &zeile : status.readAll().split('\n'))
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/cache")));
    QApplication app(argc, argv);
    int runden = 5;
    int anzahl = 200;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runden"))
            runden = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--fotos"))
            anzahl = std::max(1, args[i + 1].toInt());
    }

    const QString basis = BenchFoto(6000, 4000, 1);
    if (basis.isEmpty())
        return 2;
    const QString exifFoto = tmp.path() + QStringLiteral("/mitexif.jpg");
    {
        QFile f(exifFoto);
        f.open(QIODevice::WriteOnly);
        f.write(mitExifVorschau(basis, tmp.path()));
    }
    const QStringList tagExif = tag(tmp.path() + QStringLiteral("/20240101"), exifFoto, anzahl);
    const QStringList tagExif2 = tag(tmp.path() + QStringLiteral("/20240102"), exifFoto, anzahl);
    const QStringList tagOhne = tag(tmp.path() + QStringLiteral("/20240103"), basis, anzahl);
    if (tagExif.isEmpty() || tagOhne.isEmpty())
        return 2;

    const QString cacheWurzel = TkelVorschauCache::StandardWurzel();
    auto cache = std::make_shared<const TkelVorschauCache>(cacheWurzel);
    TkelUebersicht raster;
    raster.Modell()->setCache(cache);
    raster.resize(1920, 1080);
    raster.show();
    QCoreApplication::processEvents();

    // One DCT-scaled decode of one photo on one core: the unit of the cold case.
    std::vector<double> dekodieren;
    for (int r = 0; r < std::max(3, runden); ++r) {
        QElapsedTimer uhr;
        uhr.start();
        VorschauLaden(basis, TkelVorschauCache::kNormal, nullptr);
        dekodieren.push_back(double(uhr.nsecsElapsed()) / 1e6);
    }
    const double eineDekodierung = median(dekodieren);

    std::vector<double> exifKalt, exifWarm, naechsterTag, ohneKalt;
    int kacheln = 0;
    for (int r = 0; r < runden; ++r) {
        leeren(cacheWurzel);
        raster.Modell()->setFotos({});
        exifKalt.push_back(ersterSchirm(raster, tagExif, &kacheln));
        // Let the thumbnails go to the cache before the warm round.
        while (raster.Modell()->Wartend() > 0)
            warten();
        raster.Modell()->Abwarten();
        raster.Modell()->setFotos({});
        exifWarm.push_back(ersterSchirm(raster, tagExif));
        ersterSchirm(raster, tagExif2);
        raster.Modell()->Abwarten();
        ersterSchirm(raster, tagExif);
        naechsterTag.push_back(ersterSchirm(raster, tagExif2));
        leeren(cacheWurzel);
        raster.Modell()->setFotos({});
        ohneKalt.push_back(ersterSchirm(raster, tagOhne));
        raster.Modell()->Abwarten();
    }
    const int kerne = std::max(1, QThread::idealThreadCount());
    std::printf("Tage von %d Fotos, 24 MP, Raster 1920x1080 mit %d Kacheln auf dem ersten Schirm, %d Kerne, %d Runden (Median)\n",
        anzahl, kacheln, kerne, runden);
    std::printf("  mit EXIF-Vorschau, Cache kalt:   %8.1f ms\n", median(exifKalt));
    std::printf("  mit EXIF-Vorschau, Cache warm:   %8.1f ms\n", median(exifWarm));
    std::printf("  nächster Tag, Cache warm:        %8.1f ms\n", median(naechsterTag));
    std::printf("  ohne EXIF-Vorschau, Cache kalt:  %8.1f ms   Grenze %d x %.1f ms / %d Kerne = %.1f ms (%.2fx)\n",
        median(ohneKalt), kacheln, eineDekodierung, kerne, kacheln * eineDekodierung / kerne,
        median(ohneKalt) / (kacheln * eineDekodierung / kerne));

    // A day of 5,000 photos scrolled through a screen at a time.
    const QStringList grosserTag = tag(tmp.path() + QStringLiteral("/20240104"), exifFoto, 5000);
    leeren(cacheWurzel);
    ersterSchirm(raster, grosserTag);
    QScrollBar *leiste = raster.verticalScrollBar();
    while (leiste->value() < leiste->maximum()) {
        leiste->setValue(leiste->value() + raster.viewport()->height());
        raster.viewport()->repaint();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    while (raster.Modell()->Wartend() > 0)
        warten();
    std::printf("  Tag mit 5000 Fotos durchgeblättert: Spitze %ld MB RSS\n", spitzeKb() / 1024);
    return 0;
}
