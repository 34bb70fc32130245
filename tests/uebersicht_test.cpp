// The day overview: the shared thumbnail cache as file managers use it, the choice of a
// thumbnail's source, upright tiles, and the grid's loading order and keys.

#include "common/kel_test.h"
#include "imaging/ke7_exif.h"
#include "imaging/ke7_jpeg.h"
#include "imaging/ke7_uebersicht.h"
#include "imaging/ke7_uebersichtmodell.h"
#include "imaging/ke7_vorschau.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

qint64 mtimeVon(const QString &pfad)
{
    return QFileInfo(pfad).lastModified().toSecsSinceEpoch();
}

int modusVon(const QString &pfad)
{
    struct stat s {};
    return ::stat(QFile::encodeName(pfad).constData(), &s) == 0 ? int(s.st_mode & 07777) : -1;
}

// Mean absolute difference per channel of two pictures of the same size.
double mittlereAbweichung(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size())
        return 255;
    qint64 summe = 0;
    for (int z = 0; z < x.height(); ++z) {
        const uchar *p = x.constScanLine(z);
        const uchar *q = y.constScanLine(z);
        for (int i = 0; i < x.width() * 3; ++i)
            summe += std::abs(int(p[i]) - int(q[i]));
    }
    return double(summe) / (qint64(x.width()) * x.height() * 3);
}

QString kopieren(const QString &quelle, const QString &ordner, const QString &name)
{
    const QString ziel = ordner + QLatin1Char('/') + name;
    QFile::remove(ziel);
    if (!QFile::copy(quelle, ziel))
        return QString();
    QFile(ziel).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return ziel;
}

} // namespace

class UebersichtTest : public QObject
{
    Q_OBJECT

private slots:
    // The standard's own example, and the escaping file managers hash with.
    void cacheNamen_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QByteArray>("uri");
        QTest::newRow("Beispiel") << "/home/jens/photos/me.png" << QByteArray("file:///home/jens/photos/me.png");
        QTest::newRow("Leerzeichen") << "/a b/c.jpg" << QByteArray("file:///a%20b/c.jpg");
        QTest::newRow("Umlaut") << QString::fromUtf8("/Fotos/Müller.jpg") << QByteArray("file:///Fotos/M%C3%BCller.jpg");
        QTest::newRow("Raute und Semikolon") << "/x/#1;2.jpg" << QByteArray("file:///x/%231%3B2.jpg");
        QTest::newRow("erlaubte Zeichen") << "/x/a&b=c,d+e@f:g!h$i'j(k)l*m~n_o-p.jpg"
                                          << QByteArray("file:///x/a&b=c,d+e@f:g!h$i'j(k)l*m~n_o-p.jpg");
        QTest::newRow("Prozent und Klammern") << "/x/100%[1].jpg" << QByteArray("file:///x/100%25%5B1%5D.jpg");
    }
    void cacheNamen()
    {
        QFETCH(QString, pfad);
        QFETCH(QByteArray, uri);
        QCOMPARE(TkelVorschauCache::Uri(pfad), uri);
        QCOMPARE(TkelVorschauCache::Name(pfad),
            QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png");
        if (QTest::currentDataTag() == QByteArray("Beispiel"))
            QCOMPARE(TkelVorschauCache::Name(pfad), QStringLiteral("c6ee772d9e49320e97ec29a7eb5b1697.png"));
    }

    // What the program writes is what the standard asks for, and a thumbnail of the photo as it
    // was before, or one naming another photo, is not used.
    void cacheSchreibenUndVeralten()
    {
        QTemporaryDir tmp;
        const TkelVorschauCache cache(tmp.path() + "/cache/thumbnails");
        const QString foto = kopieren(kelFotoOrdner() + "/Nikon_D70.jpg", tmp.path(), "a.jpg");
        const qint64 mtime = mtimeVon(foto);

        const TkelVorschau v = VorschauLaden(foto, 128, &cache);
        QVERIFY(!v.bild.isNull());
        QVERIFY(v.quelle != TkelVorschauQuelle::Cache);
        const QString datei = cache.Ordner(128) + "/" + TkelVorschauCache::Name(foto);
        QVERIFY(QFileInfo::exists(datei));
        QCOMPARE(modusVon(datei), 0600);
        QCOMPARE(modusVon(cache.Wurzel()), 0700);
        QCOMPARE(modusVon(cache.Ordner(128)), 0700);
        const QImage png(datei, "png");
        QCOMPARE(png.text("Thumb::URI").toUtf8(), TkelVorschauCache::Uri(foto));
        QCOMPARE(png.text("Thumb::MTime"), QString::number(mtime));
        QVERIFY(std::max(png.width(), png.height()) <= 128);
        QVERIFY(!png.text("Thumb::Image::Width").isEmpty());

        QCOMPARE(VorschauLaden(foto, 128, &cache).quelle, TkelVorschauQuelle::Cache);
        QVERIFY(cache.Lesen(foto, mtime + 1, 128).isNull());
        const QString anderes = kopieren(foto, tmp.path(), "b.jpg");
        QFile::remove(cache.Ordner(128) + "/" + TkelVorschauCache::Name(anderes));
        QVERIFY(QFile::copy(datei, cache.Ordner(128) + "/" + TkelVorschauCache::Name(anderes)));
        QVERIFY(cache.Lesen(anderes, mtimeVon(anderes), 128).isNull());

        // A damaged cache file is passed over and replaced.
        kelDateiSchreiben(datei, QByteArray("\x89PNG\r\n\x1a\nkaputt", 14));
        QVERIFY(cache.Lesen(foto, mtime, 128).isNull());
        QVERIFY(VorschauLaden(foto, 128, &cache).quelle != TkelVorschauQuelle::Cache);
        QVERIFY(!cache.Lesen(foto, mtime, 128).isNull());
    }

    // Cache first, the camera's thumbnail next, a scaled decode last; a file without a picture
    // gets a grey tile and its note in fail/, and no second try while it is unchanged.
    void quellenwahl()
    {
        QTemporaryDir tmp;
        const TkelVorschauCache cache(tmp.path() + "/thumbnails");
        const QString mitExif = kopieren(kelFotoOrdner() + "/gps/DSCN0010.jpg", tmp.path(), "mit.jpg");
        QVERIFY(!ExifVorschau(kelDateiLesen(mitExif).left(128 * 1024)).isEmpty());
        // Written by the program's own encoder: no EXIF block at all.
        const QString ohneExif = tmp.path() + "/ohne.jpg";
        TkelJpegSchreiber::bildSchreiben(ohneExif, TkelJpegLeser::laden(mitExif));
        QVERIFY(ExifVorschau(kelDateiLesen(ohneExif).left(128 * 1024)).isEmpty());
        const QString kaputt = tmp.path() + "/text.jpg";
        kelDateiSchreiben(kaputt, "kein Bild");

        QCOMPARE(VorschauLaden(mitExif, 128, nullptr).quelle, TkelVorschauQuelle::Exif);
        QCOMPARE(VorschauLaden(ohneExif, 128, nullptr).quelle, TkelVorschauQuelle::Dekodiert);
        // Larger than the camera's thumbnail: decoded.
        QCOMPARE(VorschauLaden(mitExif, 256, nullptr).quelle, TkelVorschauQuelle::Dekodiert);
        QCOMPARE(VorschauLaden(mitExif, 128, &cache).quelle, TkelVorschauQuelle::Exif);
        QCOMPARE(VorschauLaden(mitExif, 128, &cache).quelle, TkelVorschauQuelle::Cache);

        const TkelVorschau v = VorschauLaden(kaputt, 128, &cache);
        QCOMPARE(v.quelle, TkelVorschauQuelle::Fehler);
        QVERIFY(v.bild.isNull());
        QVERIFY(cache.IstFehlgeschlagen(kaputt, mtimeVon(kaputt)));
        QVERIFY(QFileInfo(cache.FehlerOrdner()).isDir());
        // Changed, it is tried again.
        QVERIFY(!cache.IstFehlgeschlagen(kaputt, mtimeVon(kaputt) + 5));
    }

    // Every orientation gives an upright tile, equal to decoding, turning and scaling.
    void aufrecht_data()
    {
        QTest::addColumn<QString>("datei");
        for (const char *art : { "landscape", "portrait" })
            for (int o = 1; o <= 8; ++o)
                QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(QLatin1String(art)).arg(o)))
                    << QStringLiteral("%1/orientation/%2_%3.jpg").arg(kelFotoOrdner(), QLatin1String(art)).arg(o);
    }
    void aufrecht()
    {
        QFETCH(QString, datei);
        const TkelVorschau v = VorschauLaden(datei, 128, nullptr);
        QVERIFY(!v.bild.isNull());
        const int o = ExifOrientierungLesen(datei);
        const QImage roh = TkelJpegLeser::laden(datei);
        QImage referenz = TkelLage(o).aufrichten(roh);
        referenz = referenz.scaled(v.bild.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const bool hochkant = QString(QTest::currentDataTag()).startsWith("portrait");
        QCOMPARE(v.bild.height() > v.bild.width(), hochkant);
        QVERIFY2(mittlereAbweichung(v.bild, referenz) < 12, qPrintable(QString::number(mittlereAbweichung(v.bild, referenz))));
        // The eight files show the same picture once upright (each with its own number printed
        // in it, so not exactly; a wrong turn differs by 50 and more).
        const QImage eins = VorschauLaden(QString(datei).replace(QRegularExpression("_\\d\\.jpg$"), "_1.jpg"), 128, nullptr).bild;
        QCOMPARE(v.bild.size(), eins.size());
        QVERIFY2(mittlereAbweichung(v.bild, eins) < 25, qPrintable(QString::number(mittlereAbweichung(v.bild, eins))));
    }

    // A cache that cannot be written, or one whose folder is a file, still gives tiles.
    void cacheNichtBeschreibbar()
    {
        QTemporaryDir tmp;
        QVERIFY(QDir().mkpath(tmp.path() + "/ro/thumbnails"));
        QFile::setPermissions(tmp.path() + "/ro/thumbnails", QFile::ReadOwner | QFile::ExeOwner);
        kelDateiSchreiben(tmp.path() + "/datei", "x");
        const QString foto = kelFotoOrdner() + "/Nikon_D70.jpg";
        for (const QString &wurzel : { tmp.path() + "/ro/thumbnails", tmp.path() + "/datei/thumbnails" }) {
            const TkelVorschauCache cache(wurzel);
            QVERIFY(!VorschauLaden(foto, 128, &cache).bild.isNull());
        }
        QFile::setPermissions(tmp.path() + "/ro/thumbnails", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Damaged, cut and lying files end as tiles, never as a crash.
    void schlechteDateien()
    {
        QTemporaryDir tmp;
        const TkelVorschauCache cache(tmp.path() + "/thumbnails");
        const QByteArray echt = kelDateiLesen(kelFotoOrdner() + "/gps/DSCN0010.jpg");
        QVERIFY(!echt.isEmpty());
        const QList<QPair<QString, QByteArray>> faelle = {
            { "leer.jpg", QByteArray() },
            { "halb.jpg", echt.left(echt.size() / 2) },
            { "kopf.jpg", echt.left(3000) },
            { "png.jpg", QByteArray("\x89PNG\r\n\x1a\n", 8) },
            { QString::fromUtf8("Grüße #1.jpg"), echt },
        };
        QDir().mkpath(tmp.path() + "/fotos");
        for (const auto &fall : faelle) {
            const QString pfad = tmp.path() + "/fotos/" + fall.first;
            kelDateiSchreiben(pfad, fall.second);
            VorschauLaden(pfad, 128, &cache);
            VorschauLaden(pfad, 128, &cache);
        }
        // A thumbnail offset pointing far outside the EXIF block.
        for (int stelle = 0; stelle + 4 < 4096 && stelle < echt.size(); stelle += 7) {
            QByteArray b = echt.left(64 * 1024);
            b[stelle] = char(0xFF);
            b[stelle + 1] = char(0xFF);
            ExifVorschau(b);
        }
        QCOMPARE(VorschauLaden(tmp.path() + "/fotos/fehlt.jpg", 128, &cache).quelle, TkelVorschauQuelle::Fehler);
    }

    // The last tile asked for is loaded first, so the tiles on screen fill in before those the
    // view asked for earlier; a new day drops the tiles of the day before.
    void ladereihenfolge()
    {
        QStringList fotos;
        for (int i = 1; i <= 8; ++i)
            fotos << QStringLiteral("%1/orientation/landscape_%2.jpg").arg(kelFotoOrdner()).arg(i);
        TkelUebersichtModell modell;
        modell.setParallel(1);
        modell.setFotos(fotos);
        QSignalSpy geladen(&modell, &TkelUebersichtModell::KachelGeladen);
        for (int z = 0; z < 8; ++z)
            modell.Anfordern(z);
        QTRY_COMPARE_WITH_TIMEOUT(geladen.size(), 8, 20000);
        QList<int> reihe;
        for (const auto &signal : geladen)
            reihe << signal.at(0).toInt();
        QCOMPARE(reihe, QList<int>({ 0, 7, 6, 5, 4, 3, 2, 1 }));
        QVERIFY(modell.IstGeladen(3));

        modell.setFotos(fotos.mid(0, 2));
        QCOMPARE(modell.rowCount(), 2);
        QVERIFY(!modell.IstGeladen(0));
        QCOMPARE(modell.data(modell.index(0), Qt::DecorationRole).value<QImage>().isNull(), false);
        QTRY_VERIFY_WITH_TIMEOUT(modell.IstGeladen(0), 20000);
    }

    // The grid keeps its keys from the window's shortcuts and reports the choice.
    void rasterTasten()
    {
        QStringList fotos;
        for (int i = 1; i <= 6; ++i)
            fotos << QStringLiteral("%1/orientation/portrait_%2.jpg").arg(kelFotoOrdner()).arg(i);
        TkelUebersicht raster;
        raster.resize(500, 400);
        raster.Modell()->setFotos(fotos);
        raster.Modell()->setAktuell(1);
        raster.Markieren(fotos.at(1));
        raster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&raster));
        QSignalSpy gewaehlt(&raster, &TkelUebersicht::Gewaehlt);
        QSignalSpy verlassen(&raster, &TkelUebersicht::Verlassen);
        QTest::keyClick(&raster, Qt::Key_Right);
        QCOMPARE(raster.MarkiertesFoto(), fotos.at(2));
        QTest::keyClick(&raster, Qt::Key_End);
        QCOMPARE(raster.MarkiertesFoto(), fotos.at(5));
        QTest::keyClick(&raster, Qt::Key_Home);
        QCOMPARE(raster.MarkiertesFoto(), fotos.at(0));
        QTest::keyClick(&raster, Qt::Key_Return);
        QCOMPARE(gewaehlt.size(), 1);
        QCOMPARE(gewaehlt.at(0).at(0).toString(), fotos.at(0));
        QTest::keyClick(&raster, Qt::Key_Escape);
        QCOMPARE(verlassen.size(), 1);
        QKeyEvent ueberschreiben(QEvent::ShortcutOverride, Qt::Key_PageDown, Qt::NoModifier);
        QVERIFY(QApplication::sendEvent(&raster, &ueberschreiben));
        QVERIFY(ueberschreiben.isAccepted());
        QKeyEvent leertaste(QEvent::ShortcutOverride, Qt::Key_Space, Qt::NoModifier);
        leertaste.ignore();
        QApplication::sendEvent(&raster, &leertaste);
        QVERIFY(!leertaste.isAccepted());
        QTRY_VERIFY_WITH_TIMEOUT(raster.Modell()->Wartend() == 0, 20000);
    }
};

KEL_TEST_MAIN(UebersichtTest)
#include "uebersicht_test.moc"
