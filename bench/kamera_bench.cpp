// The camera import in numbers, all in one process with interleaved rounds:
//   1. the download with verification (copies in batches: each copied to its temporary file;
//      the batch flushed, each read back, checked and renamed, the folders flushed once, on a
//      worker while the next batch is copied) against `cp -p` of the same files followed by
//      `sync` of the copies and their folder;
//   2. the preview panel against the main window's photo view and the entropy-decoding floor:
//      a 24 MP photo shown cold, and shown after the panel read it ahead.
//
//   bench_kamera [--runden N] [--anzahl 200] [--mb 8]
//
// The camera folder (anzahl files of mb MB: the 24 MP test photo padded with random bytes after
// its end, as large camera JPEGs are) is made once in <build>/bench-data/kamera; the targets lie
// beside it, on the same disk.

#include "bench/bench_gemeinsam.h"
#include "framework/ke7_fortschritt.h"
#include "imaging/ke7_foto.h"
#include "imaging/ke7_fotoloader.h"
#include "tests/common/fakeuiservices.h"
#include "transfer/alb_herunterladen.h"
#include "transfer/ke7_fotopanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

double ms(const std::function<void()> &schritt)
{
    QElapsedTimer uhr;
    uhr.start();
    schritt();
    return double(uhr.nsecsElapsed()) / 1e6;
}

int argument(const QStringList &args, const QString &name, int vorgabe)
{
    const int i = int(args.indexOf(name));
    return i > 0 && i + 1 < args.size() ? std::max(1, args[i + 1].toInt()) : vorgabe;
}

bool kameraMachen(const QString &ordner, const QString &foto, int anzahl, qint64 bytes)
{
    QDir().mkpath(ordner);
    QFile f(foto);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray jpeg = f.readAll();
    for (int i = 0; i < anzahl; ++i) {
        const QString pfad = ordner + QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'));
        if (QFileInfo(pfad).size() == bytes)
            continue;
        QByteArray daten = jpeg.left(int(std::min<qint64>(jpeg.size(), bytes)));
        QByteArray rest(int(bytes - daten.size()), Qt::Uninitialized);
        QRandomGenerator zufall(quint32(i + 1));
        zufall.fillRange(reinterpret_cast<quint32 *>(rest.data()), rest.size() / 4);
        daten += rest;
        QFile z(pfad);
        if (!z.open(QIODevice::WriteOnly) || z.write(daten) != daten.size())
            return false;
        z.close();
        // Three days of photos.
        QFile t(pfad);
        t.open(QIODevice::ReadWrite);
        t.setFileTime(QDateTime(QDate(2019, 12, 24 + i * 3 / anzahl), QTime(10, 0).addSecs(i * 60)),
            QFileDevice::FileModificationTime);
    }
    return true;
}

void entfernen(const QString &ordner)
{
    QDir(ordner).removeRecursively();
    ::sync();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runden = argument(args, QStringLiteral("--runden"), 3);
    const int anzahl = argument(args, QStringLiteral("--anzahl"), 200);
    const qint64 bytes = qint64(argument(args, QStringLiteral("--mb"), 8)) * 1000 * 1000;

    const QString foto24 = BenchFoto(6000, 4000, 12);
    if (foto24.isEmpty()) {
        std::fprintf(stderr, "bench_kamera: cannot make the test photo (ImageMagick missing?)\n");
        return 1;
    }
    const QString basis = QFileInfo(foto24).absolutePath() + QStringLiteral("/kamera/");
    const QString kamera = basis + QStringLiteral("DCIM/100CANON/");
    if (!kameraMachen(kamera, foto24, anzahl, bytes)) {
        std::fprintf(stderr, "bench_kamera: cannot make the camera folder\n");
        return 1;
    }
    QStringList dateien = KameraDateien(kamera);
    while (dateien.size() > anzahl)
        QFile::remove(kamera + dateien.takeLast());
    const QString zielCp = basis + QStringLiteral("ziel-cp/");
    const QString zielWir = basis + QStringLiteral("ziel-kelalbum/");

    // ---- 1. Download against cp -p + sync --------------------------------------------------
    std::vector<double> cp, wir;
    FakeUiServices ui;
    TkelFortschrittStumm meter;
    for (int runde = 0; runde < runden; ++runde) {
        entfernen(zielCp);
        entfernen(zielWir);
        // Alternating who goes first, so neither always finds the other's dirty pages.
        for (int wer = 0; wer < 2; ++wer) {
            if ((wer + runde) % 2 == 0) {
                QDir().mkpath(zielCp);
                QStringList cpArgs = { QStringLiteral("-p") };
                for (const QString &d : std::as_const(dateien))
                    cpArgs.append(kamera + d);
                cpArgs.append(zielCp);
                // sync with the copied files and their folder flushes just those (a bare sync
                // would also wait for whatever else the shared machine has written).
                QStringList syncArgs;
                for (const QString &d : std::as_const(dateien))
                    syncArgs.append(zielCp + d);
                syncArgs.append(zielCp);
                cp.push_back(ms([&] {
                    QProcess::execute(QStringLiteral("cp"), cpArgs);
                    QProcess::execute(QStringLiteral("sync"), syncArgs);
                }));
            } else {
                QDir().mkpath(zielWir);
                TkelHerunterladenAuftrag a;
                a.kamera = kamera;
                a.ziel = zielWir;
                int n = 0;
                wir.push_back(ms([&] { n = Herunterladen(ui, meter, a).anzahl; }));
                if (n != anzahl) {
                    std::fprintf(stderr, "bench_kamera: %d of %d files copied\n", n, anzahl);
                    return 1;
                }
            }
        }
        std::fprintf(stderr, "download round %d/%d: cp %.0f ms, kelAlbum %.0f ms\n", runde + 1, runden, cp.back(),
            wir.back());
    }
    entfernen(zielCp);
    entfernen(zielWir);
    std::vector<double> v;
    for (size_t k = 0; k < cp.size(); ++k)
        v.push_back(wir[k] / cp[k]);
    std::printf("Download of %d files of %.0f MB (same disk), %d interleaved rounds, median ms:\n\n", anzahl,
        double(bytes) / 1e6, runden);
    std::printf("| cp -p + sync | download with verification | ratio (goal <= 1.10) |\n| --- | --- | --- |\n");
    std::printf("| %.0f | %.0f | %.2f |\n\n", median(cp), median(wir), median(v));

    // ---- 2. Preview panel against the photo view -------------------------------------------
    const QString vorschau = basis + QStringLiteral("vorschau/");
    QDir().mkpath(vorschau);
    for (const QString &n : { QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg") }) {
        QFile::remove(vorschau + n);
        QFile::copy(foto24, vorschau + n);
    }
    TkelFotoPanel panel(ui);
    panel.resize(1920, 1080 + 20);
    panel.setGrossanpassen(true);
    panel.show();
    TkelFoto ansicht;
    ansicht.setGrossanpassen(true);
    ansicht.show();
    if (!QTest::qWaitForWindowExposed(&panel, 10000) || !QTest::qWaitForWindowExposed(&ansicht, 10000))
        std::fprintf(stderr, "bench_kamera: window not exposed, painting is not measured\n");
    // The same client size for both, so both decode at the same scale.
    ansicht.resize(panel.Foto()->size());
    panel.setAnzeigeEnabled(true);
    panel.setGrundpfad(vorschau);
    panel.Neuladen();
    TkelFotoLader *lader = panel.Foto()->Lader();
    QSignalSpy vorbereitet(lader, &TkelFotoLader::vorbereitet);

    std::vector<double> kalt, voraus, ansichtKalt, entropie;
    const int fotoRunden = std::max(5, runden * 3);
    for (int runde = 0; runde < fotoRunden; ++runde) {
        // Cold: nothing in memory, the panel moves to the photo and paints it.
        panel.AlbumAnfang();
        lader->vergessen();
        vorbereitet.clear();
        kalt.push_back(ms([&] {
            panel.GeheZu(2);
            panel.Foto()->repaint();
        }));
        // Read ahead: after the first photo the panel prepares the second; then Space.
        panel.AlbumAnfang();
        lader->vergessen();
        panel.Anzeigen();
        vorbereitet.wait(30000);
        voraus.push_back(ms([&] {
            panel.BildVor();
            panel.Foto()->repaint();
        }));
        ansicht.Lader()->vergessen();
        ansicht.setBildDateiname(vorschau + QStringLiteral("A.jpg"));
        ansicht.Lader()->vergessen();
        ansichtKalt.push_back(ms([&] {
            ansicht.setBildDateiname(vorschau + QStringLiteral("C.jpg"));
            ansicht.repaint();
        }));
        entropie.push_back(ms([&] { Entropiedekodieren(vorschau + QStringLiteral("C.jpg")); }));
    }
    std::vector<double> zuBoden, zuAnsicht;
    for (size_t k = 0; k < kalt.size(); ++k) {
        zuBoden.push_back(kalt[k] / entropie[k]);
        zuAnsicht.push_back(kalt[k] / ansichtKalt[k]);
    }
    std::printf("Preview of a 24 MP photo, client %dx%d, \"Zu große Bilder anpassen\", %d interleaved rounds, "
                "median ms:\n\n",
        panel.Foto()->contentsRect().width(), panel.Foto()->contentsRect().height(), fotoRunden);
    std::printf("| panel cold | photo view cold | entropy floor | panel after read-ahead (goal < 20) "
                "| panel cold / floor (goal <= 1.30) | panel cold / photo view cold |\n");
    std::printf("| --- | --- | --- | --- | --- | --- |\n");
    std::printf("| %.1f | %.1f | %.1f | %.2f | %.2f | %.2f |\n", median(kalt), median(ansichtKalt), median(entropie),
        median(voraus), median(zuBoden), median(zuAnsicht));
    return 0;
}
