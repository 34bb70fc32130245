// The title search at the size of a real archive: 20 years of 366 day folders (7,320 series,
// each with an Album.dat), and 40 years to show that building grows linearly.
//  - BuildIndex (a fresh index without file: every year read, sorted, the file written)
//    against plain walks over the same folders that open and read every Album.dat, in the
//    same round: one with POSIX calls (opendir/readdir, open/read), one with QDirIterator
//    and QFile;
//  - OpenIndex from the file;
//  - one search of three terms in the real window (offscreen), with its progress window and
//    the grid's update and repaint, against the bare count loop over the records;
//  - the same search over 100,000 records.
//
//   bench_suche [--runden N]
//
// The archives are made once into <build>/bench-data/ by bench/make-search-archive.

#include "bench/bench_gemeinsam.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_uiservices.h"
#include "search/alb_suche.h"
#include "search/alb_suchindex.h"
#include "search/alb_suchmodell.h"
#include "widgets/pexbuttonedit.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

QString archiv(int jahre)
{
    const QString ziel = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data/suche")
        + QString::number(jahre) + QLatin1Char('/');
    if (!QFileInfo::exists(ziel + QStringLiteral("1990"))) {
        const int code = QProcess::execute(QStringLiteral(KEL_SOURCE_DIR "/bench/make-search-archive"),
            { ziel, QString::number(jahre) });
        if (code != 0)
            std::fprintf(stderr, "make-search-archive failed (%d)\n", code);
    }
    return QDir::cleanPath(ziel) + QLatin1Char('/');
}

// The floor: every year folder's day folders listed, every Album.dat opened and read whole.
qint64 posixWalk(const QByteArray &basis)
{
    qint64 bytes = 0;
    char puffer[4096];
    DIR *grund = opendir(basis.constData());
    if (!grund)
        return -1;
    while (dirent *j = readdir(grund)) {
        if (j->d_name[0] < '0' || j->d_name[0] > '9')
            continue;
        const QByteArray jahr = basis + j->d_name + '/';
        DIR *jd = opendir(jahr.constData());
        if (!jd)
            continue;
        while (dirent *t = readdir(jd)) {
            if (t->d_name[0] == '.')
                continue;
            const QByteArray datei = jahr + t->d_name + "/Album.dat";
            const int fd = open(datei.constData(), O_RDONLY);
            if (fd < 0)
                continue;
            ssize_t n;
            while ((n = read(fd, puffer, sizeof puffer)) > 0)
                bytes += n;
            close(fd);
        }
        closedir(jd);
    }
    closedir(grund);
    return bytes;
}

qint64 qtWalk(const QString &basis)
{
    qint64 bytes = 0;
    QDirIterator jahre(basis, QDir::Dirs | QDir::NoDotAndDotDot);
    while (jahre.hasNext()) {
        const QString jahr = jahre.next();
        QDirIterator tage(jahr, QDir::Dirs | QDir::NoDotAndDotDot);
        while (tage.hasNext()) {
            QFile f(tage.next() + QStringLiteral("/Album.dat"));
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll().size();
        }
    }
    return bytes;
}

// An index file of n records for the large search.
QString grossesArchiv(int n)
{
    const QString ziel = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data/suche-gross/");
    QDir().mkpath(ziel);
    QVector<TkelSuchSatz> saetze;
    saetze.reserve(n);
    QDate d(1900, 1, 1);
    for (int i = 0; i < n; ++i, d = d.addDays(1)) {
        TkelSuchSatz s;
        s.jahr = d.year();
        s.datum = d;
        s.pfad = QString::number(s.jahr) + QLatin1Char('/') + d.toString(QStringLiteral("yyyyMMdd"));
        s.titel = QStringLiteral("Tag %1 mit einem Titel%2").arg(i).arg(i % 8 ? QString() : QStringLiteral(" bei Oma"));
        TkelSuchIndex::Vorbereiten(s);
        saetze.append(s);
    }
    QFile f(ziel + kIndexDateiName);
    f.open(QIODevice::WriteOnly);
    f.write(TkelSuchIndex::Kodieren(saetze));
    return ziel;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runden = 7;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runden") == 0)
            runden = std::max(1, std::atoi(argv[i + 1]));
    }
    StilleUi ui;

    std::printf("| archive | records | BuildIndex ms | POSIX walk ms | Qt walk ms | Build/POSIX | Build/Qt | OpenIndex ms "
                "|\n| --- | --- | --- | --- | --- | --- | --- | --- |\n");
    for (const int jahre : { 20, 40 }) {
        const QString basis = archiv(jahre);
        const QByteArray basisBytes = QFile::encodeName(basis);
        std::vector<double> bau, posix, qt, oeffnen, bauZuPosix, bauZuQt;
        int anzahl = 0;
        // One warm-up round fills the page cache for all three.
        for (int r = 0; r <= runden; ++r) {
            QElapsedTimer t;
            t.start();
            const qint64 b1 = posixWalk(basisBytes);
            const double p = ms(t);
            t.restart();
            const qint64 b2 = qtWalk(basis);
            const double q = ms(t);
            if (b1 != b2)
                std::fprintf(stderr, "walks disagree: %lld / %lld bytes\n", qlonglong(b1), qlonglong(b2));
            QFile::remove(basis + kIndexDateiName);
            TkelSuchIndex index;
            TkelFortschrittStumm meter;
            t.restart();
            index.OpenIndex(basis, meter);
            const double b = ms(t);
            anzahl = index.Anzahl();
            TkelSuchIndex geladen;
            t.restart();
            geladen.OpenIndex(basis, meter);
            const double o = ms(t);
            if (geladen.Anzahl() != anzahl)
                std::fprintf(stderr, "loaded %d of %d\n", geladen.Anzahl(), anzahl);
            if (r == 0)
                continue;
            bau.push_back(b);
            posix.push_back(p);
            qt.push_back(q);
            oeffnen.push_back(o);
            bauZuPosix.push_back(b / p);
            bauZuQt.push_back(b / q);
        }
        std::printf("| %d years | %d | %.1f | %.1f | %.1f | %.2f | %.2f | %.1f |\n", jahre, anzahl, median(bau),
            median(posix), median(qt), median(bauZuPosix), median(bauZuQt), median(oeffnen));
    }

    // The search in the window as the user runs it: progress window, count, filter, grid.
    std::printf("\n| records | search in the window ms | the same without progress window ms | count loop alone ms | "
                "window/loop | rows shown |\n| --- | --- | --- | --- | --- | --- |\n");
    const QString text = QStringLiteral("weihnachten oma 12.2001");
    for (const QString &basis : { archiv(20), grossesArchiv(100000) }) {
        Tam_Suche fenster(ui, QDate(2026, 12, 12));
        fenster.resize(1280, 800);
        fenster.show();
        fenster.ed_Such->setText(text);
        fenster.SucheVorbereiten(basis, true);
        QCoreApplication::processEvents();
        std::vector<double> imFenster, ohneTacho, schleife, verhaeltnis;
        TkelFortschrittStumm stumm;
        QStringList begriffe = TkelSuchIndex::Begriffe(text);
        for (QString &b : begriffe)
            b = b.toUpper();
        int summe = 0;
        for (int r = 0; r <= runden; ++r) {
            QElapsedTimer t;
            t.start();
            fenster.SucheAusfuehren();
            QCoreApplication::processEvents();
            const double f = ms(t);
            // The same without the progress window, to show what showing it costs.
            fenster.setFortschritt(&stumm);
            t.restart();
            fenster.SucheAusfuehren();
            QCoreApplication::processEvents();
            const double ohne = ms(t);
            fenster.setFortschritt(nullptr);
            t.restart();
            for (const TkelSuchSatz &s : fenster.Index().Saetze())
                summe += TkelSuchIndex::Treffer(s, begriffe);
            const double l = ms(t);
            if (r == 0)
                continue;
            imFenster.push_back(f);
            ohneTacho.push_back(ohne);
            schleife.push_back(l);
            verhaeltnis.push_back(f / l);
        }
        std::printf("| %d | %.1f | %.1f | %.2f | %.1f | %d |\n", fenster.Index().Anzahl(), median(imFenster),
            median(ohneTacho), median(schleife), median(verhaeltnis), fenster.Filter()->rowCount());
        if (summe < 0)
            std::printf("%d\n", summe);
    }
    return 0;
}
