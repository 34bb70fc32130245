// Year publishing, one measured run per process (bench/run-publish-bench drives it):
//
//   bench_veroeffentlichen teil <base> <web>
//       every photo of base/<year>/<day>/ scaled by two separate JpegVerkleinern calls (1280
//       and 80) on one thread, into web/<year>/<day>/{1280,0080}/bild_nnnn.jpg: the plain way
//   bench_veroeffentlichen kelalbum <base> <web> [threads]
//       Tdm_HTMLCreator::Veroeffentlichen of every year of base/Verzeichnis.dat
//
// Prints "ms=<wall> dekodiert=<photos decoded> rss=<peak KiB>".

#include "archive/alb_tools.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "imaging/ke7_grafik.h"
#include "tests/common/fakeuiservices.h"
#include "web/alb_htmlcreator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <sys/resource.h>

namespace {

// ru_maxrss is the process's own peak resident size, in KiB on Linux. The struct starts zeroed, so
// a failed call reports 0.
long spitzenspeicher()
{
    rusage r {};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Returns two decodes per photo, one for each JpegVerkleinern call, whatever the calls report. Two
// days of 10 photos in one year give 40.
int teil(const QString &grund, const QString &web)
{
    int dekodiert = 0;
    QStringList jahre;
    // Years and days come in the order the file system lists them, unsorted.
    VerzeichnisseToItems(grund, jahre);
    for (const QString &jahr : std::as_const(jahre)) {
        QStringList tage;
        VerzeichnisseToItems(grund + jahr + '/', tage);
        for (const QString &tag : std::as_const(tage)) {
            const QStringList fotos = FotoListe(grund + jahr + '/' + tag + '/');
            const QString ziel = web + jahr + '/' + tag + '/';
            // Both size folders, with any missing parents, are made once per day before its
            // photos.
            QDir().mkpath(ziel + QStringLiteral("1280"));
            QDir().mkpath(ziel + QStringLiteral("0080"));
            for (int i = 0; i < fotos.size(); ++i) {
                // Names follow the photo's position in the FotoListe result, counting from 1.
                const QString b = QStringLiteral("bild_") + Vierstellig(i + 1) + QStringLiteral(".jpg");
                JpegVerkleinern(fotos[i], ziel + QStringLiteral("0080/") + b, 80, 80);
                JpegVerkleinern(fotos[i], ziel + QStringLiteral("1280/") + b, 1280, 1280);
                dekodiert += 2;
            }
        }
    }
    return dekodiert;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_veroeffentlichen teil|kelalbum <base> <web> [threads]\n");
        // Exit code 2 is for usage errors; 1 is for a thrown exception.
        return 2;
    }
    const QString modus = QString::fromLocal8Bit(argv[1]);
    // The trailing '/' lets the plain concatenations below form paths; an empty argument stays
    // empty.
    const QString grund = MitSchraegstrich(QString::fromLocal8Bit(argv[2]));
    const QString web = MitSchraegstrich(QString::fromLocal8Bit(argv[3]));
    // The shipped data files of the build tree.
    DatenOrdnerHinzufuegen(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"));
    // The clock covers only the chosen mode's work, not the start-up above.
    QElapsedTimer uhr;
    uhr.start();
    int dekodiert = 0;
    try {
        if (modus == QLatin1String("teil")) {
            dekodiert = teil(grund, web);
        } else {
            FakeUiServices ui;
            TkelFortschrittStumm meter;
            Tdm_HTMLCreator creator(ui, meter);
            // A fifth argument that is not a number gives toInt() = 0.
            if (argc > 4)
                creator.setThreads(QString::fromLocal8Bit(argv[4]).toInt());
            creator.Veroeffentlichen(grund + QStringLiteral("Verzeichnis.dat"), QString(), web, grund, QString());
            dekodiert = creator.Dekodiert();
            const int fehler = int(creator.Ergebnis().ausgelassen.size());
            // Skipped photos are only reported; the exit code stays 0.
            if (fehler)
                std::fprintf(stderr, "%d photos failed\n", fehler);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::printf("ms=%lld dekodiert=%d rss=%ld\n", uhr.elapsed(), dekodiert, spitzenspeicher());
    return 0;
}
