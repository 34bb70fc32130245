// The HTML album against vipsthumbnail for the thumbnails plus `cp -p` for the pictures, round
// by round in one run:
//
//   bench_htmlalbum [--eintraege N] [--runden R] [--threads T]
//
// The photos are N hard links to one 24 MP photo-like JPEG (8 MB), so the source is read from
// the page cache on every side. Each round runs, in alternating order: our first run into an
// empty album folder (thumbnails 120 x 80, copies, pages) on all cores, directly followed by
// our second run with nothing changed (only pages are looked at); our first run on one thread;
// vipsthumbnail of all photos in one process plus `cp -p` of all photos; the same followed by
// `sync -f`. Each run prints its wall time and the CPU time it used, which shows how much
// of the machine other processes left it.
//
// The same program writes an album for the browser test and the screenshot:
//
//   bench_htmlalbum album <ziel> <titel> <grund> <relativer pfad>...
//       the album "album" in <ziel> of the photos <grund>/<relativer pfad>
//   bench_htmlalbum leer <png>
//       exit code 0 when the picture shows something (not one colour nearly everywhere)

#include "bench/bench_gemeinsam.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_uiservices.h"
#include "web/alb_exporttohtml_lauf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QDate>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <functional>
#include <map>
#include <vector>

namespace {

// CPU seconds of this process and its finished children.
double cpuSekunden()
{
    double s = 0;
    for (const int wer : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
        rusage r {};
        getrusage(wer, &r);
        s += double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    }
    return s;
}

double letzteCpu = 0;

double messen(const std::function<void()> &f)
{
    QElapsedTimer t;
    const double cpu = cpuSekunden();
    t.start();
    f();
    letzteCpu = cpuSekunden() - cpu;
    return double(t.nsecsElapsed()) / 1e6;
}

int argument(const QStringList &args, const QString &name, int vorgabe)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : vorgabe;
}

int album(const QStringList &args)
{
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_htmlalbum album <ziel> <titel> <grund> <relativ>...\n");
        return 2;
    }
    ThtmlAlbumAuftrag a;
    a.zielordner = MitSchraegstrich(args.at(2));
    a.titel = args.at(3);
    a.grundpfad = MitSchraegstrich(args.at(4));
    a.albumname = QStringLiteral("album");
    for (qsizetype i = 5; i < args.size(); ++i)
        a.liste.append({ args.at(i), a.grundpfad + args.at(i) });
    StilleUi ui;
    try {
        const ThtmlAlbumErgebnis e = HtmlAlbumLauf(a, ui);
        std::printf("%s %d\n", qPrintable(a.Wurzel()), e.erledigt);
        return e.angehalten ? 1 : 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}

// Blank: one colour covers more than 99.5 % of the pixels.
int leer(const QString &png)
{
    const QImage bild(png);
    if (bild.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(png));
        return 2;
    }
    QHash<QRgb, qint64> anzahl;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            ++anzahl[bild.pixel(x, y)];
    qint64 meiste = 0;
    for (const qint64 n : std::as_const(anzahl))
        meiste = std::max(meiste, n);
    const double anteil = double(meiste) / double(qint64(bild.width()) * bild.height());
    std::printf("%lld colours, the commonest covers %.1f %%\n", qint64(anzahl.size()), anteil * 100.0);
    return anteil > 0.995 ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("album"))
        return album(args);
    if (args.size() > 2 && args.at(1) == QLatin1String("leer"))
        return leer(args.at(2));

    const int eintraege = argument(args, QStringLiteral("--eintraege"), 200);
    const int runden = argument(args, QStringLiteral("--runden"), 3);
    const int threads = argument(args, QStringLiteral("--threads"), 0);

    const QString foto = BenchFoto(6000, 4000, 1);
    if (foto.isEmpty()) {
        std::fprintf(stderr, "no test photo (ImageMagick missing?)\n");
        return 2;
    }
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-htmlalbum-XXXXXX"));
    const QString grund = dir.path() + QStringLiteral("/archiv/");
    const QString ziel = dir.path() + QStringLiteral("/web/");
    const QString peer = dir.path() + QStringLiteral("/peer/");

    ThtmlAlbumAuftrag auftrag;
    auftrag.grundpfad = grund;
    auftrag.zielordner = ziel;
    auftrag.albumname = QStringLiteral("bench");
    auftrag.titel = QStringLiteral("Ausflug an die Küste");
    QStringList quellen;
    const QDate start(2019, 1, 1);
    for (int i = 0; i < eintraege; ++i) {
        const QString relativ = QStringLiteral("2019/%1/IMG_%2.JPG")
                                    .arg(start.addDays(i / 20).toString(QStringLiteral("yyyyMMdd")))
                                    .arg(i + 1, 4, 10, QLatin1Char('0'));
        QDir().mkpath(QFileInfo(grund + relativ).path());
        if (!QFile::link(foto, grund + relativ) && !QFile::copy(foto, grund + relativ))
            return 2;
        auftrag.liste.append({ relativ, grund + relativ });
        quellen.append(grund + relativ);
    }
    std::printf("%d entries of a 24 MP photo (%.1f MB), %d rounds, %d threads\n", eintraege,
        double(QFileInfo(foto).size()) / 1e6, runden, threads > 0 ? threads : QThread::idealThreadCount());

    StilleUi ui;
    const auto syncen = [&] { QProcess::execute(QStringLiteral("sync"), { QStringLiteral("-f"), dir.path() }); };
    const auto vipsCp = [&](bool mitSync) {
        QDir().mkpath(peer + QStringLiteral("thumbs"));
        QDir().mkpath(peer + QStringLiteral("bilder"));
        QStringList v = { QStringLiteral("--size"), QStringLiteral("120x80"), QStringLiteral("-o"),
            peer + QStringLiteral("thumbs/t_%s.jpg[Q=90]") };
        v += quellen;
        if (QProcess::execute(QStringLiteral("vipsthumbnail"), v) != 0)
            std::fprintf(stderr, "vipsthumbnail failed\n");
        QStringList c = { QStringLiteral("-p") };
        c += quellen;
        c.append(peer + QStringLiteral("bilder/"));
        if (QProcess::execute(QStringLiteral("cp"), c) != 0)
            std::fprintf(stderr, "cp failed\n");
        if (mitSync)
            QProcess::execute(QStringLiteral("sync"), { QStringLiteral("-f"), peer });
    };
    const std::vector<std::pair<const char *, std::function<void()>>> laeufe = {
        { "ours, first run",
            [&] {
                const ThtmlAlbumErgebnis e = HtmlAlbumLauf(auftrag, ui, {}, {}, threads);
                if (e.thumbnails != eintraege || e.kopiert != eintraege)
                    std::fprintf(stderr, "first run made %d thumbnails, %d copies\n", e.thumbnails, e.kopiert);
            } },
        { "ours, 1 thread", [&] { HtmlAlbumLauf(auftrag, ui, {}, {}, 1); } },
        { "vips + cp -p", [&] { vipsCp(false); } },
        { "vips + cp -p + sync", [&] { vipsCp(true); } },
    };
    std::map<std::string, std::vector<double>> zeiten;
    std::map<std::string, std::vector<double>> verhaeltnis;
    for (int r = 0; r < runden; ++r) {
        std::map<std::string, double> runde;
        for (size_t k = 0; k < laeufe.size(); ++k) {
            const auto &lauf = laeufe[(r % 2) ? laeufe.size() - 1 - k : k];
            QDir(ziel).removeRecursively();
            QDir(peer).removeRecursively();
            QDir().mkpath(ziel);
            // Earlier runs' dirty pages must not be flushed inside this one.
            syncen();
            const double ms = messen(lauf.second);
            runde[lauf.first] = ms;
            zeiten[lauf.first].push_back(ms);
            std::printf("round %d  %-22s %8.0f ms  (cpu %.1f s)\n", r + 1, lauf.first, ms, letzteCpu);
            std::fflush(stdout);
            if (std::string(lauf.first) == "ours, first run") {
                ThtmlAlbumErgebnis e;
                const double zweiter = messen([&] { e = HtmlAlbumLauf(auftrag, ui, {}, {}, threads); });
                if (e.thumbnails + e.kopiert + e.seitenGeschrieben != 0)
                    std::fprintf(stderr, "second run made %d thumbnails, %d copies, %d pages\n", e.thumbnails,
                        e.kopiert, e.seitenGeschrieben);
                zeiten["ours, second run"].push_back(zweiter);
                std::printf("round %d  %-22s %8.0f ms\n", r + 1, "ours, second run", zweiter);
            }
        }
        for (const char *ours : { "ours, first run", "ours, 1 thread" })
            for (const char *p : { "vips + cp -p", "vips + cp -p + sync" })
                verhaeltnis[std::string(ours) + " / " + p].push_back(runde[ours] / runde[p]);
    }
    QDir(ziel).removeRecursively();
    QDir(peer).removeRecursively();
    std::printf("\nmedian ms:\n");
    for (const auto &[name, v] : zeiten)
        std::printf("  %-22s %8.0f  (%.1f ms per entry)\n", name.c_str(), median(v), median(v) / eintraege);
    std::printf("median of same-round ratios:\n");
    for (const auto &[name, v] : verhaeltnis)
        std::printf("  %-40s %.2f\n", name.c_str(), median(v));
    return 0;
}
