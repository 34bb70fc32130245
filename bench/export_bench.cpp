// The copy export in mode 2 (own names, a title card before each day) against `cp -p` of the
// same photos, round by round in one run:
//
//   bench_export [--eintraege N] [--tage T] [--runden R]
//
// The photos are N links to one 8 MB photo-like JPEG (24 MP) in T day folders, so the source
// is read from the page cache on both sides and only the copying is measured. Each round
// runs, in alternating order: ours with two copy threads, ours with one, `cp -p` of all
// photos in one process, and `cp -p` followed by `sync -f` (our copies are durable: each is
// flushed before it replaces its target). Targets are removed between runs.

#include "bench/bench_gemeinsam.h"
#include "framework/ke7_uiservices.h"
#include "transfer/alb_exportlauf.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

double messen(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

int argument(const QStringList &args, const QString &name, int vorgabe)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : vorgabe;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int eintraege = argument(args, QStringLiteral("--eintraege"), 1000);
    const int tage = std::max(1, argument(args, QStringLiteral("--tage"), 50));
    const int runden = argument(args, QStringLiteral("--runden"), 3);

    const QString foto = BenchFoto(6000, 4000, 1);
    if (foto.isEmpty()) {
        std::fprintf(stderr, "no test photo (ImageMagick missing?)\n");
        return 2;
    }
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-export-XXXXXX"));
    const QString grund = dir.path() + QStringLiteral("/archiv/");
    const QString ziel = dir.path() + QStringLiteral("/ziel/");

    TexportAuftrag auftrag;
    auftrag.grundpfad = grund;
    auftrag.modus = TexportModus::MitZwischenbild;
    auftrag.zielordner = ziel;
    auftrag.vorsilbe = QStringLiteral("bench");
    auftrag.arbeitsdatum = QDate(2021, 6, 1);
    QStringList quellen;
    const QDate start(2019, 1, 1);
    for (int i = 0; i < eintraege; ++i) {
        const int tag = i * tage / eintraege;
        const QString relativ = QStringLiteral("2019/%1/IMG_%2.JPG")
                                    .arg(start.addDays(tag).toString(QStringLiteral("yyyyMMdd")))
                                    .arg(i + 1, 4, 10, QLatin1Char('0'));
        QDir().mkpath(QFileInfo(grund + relativ).path());
        if (!QFile::link(foto, grund + relativ) && !QFile::copy(foto, grund + relativ))
            return 2;
        auftrag.liste.append({ relativ, grund + relativ });
        quellen.append(grund + relativ);
    }
    auftrag.nummernbreite = Nummernbreite(eintraege);
    const double mb = double(QFileInfo(foto).size()) * eintraege / 1e6;
    std::printf("%d entries in %d days, %.0f MB, %d rounds\n", eintraege, tage, mb, runden);

    StilleUi ui;
    const auto leeren = [&] { QDir(ziel).removeRecursively(); };
    const auto cp = [&](bool mitSync) {
        QDir().mkpath(ziel);
        QStringList a = { QStringLiteral("-p") };
        a += quellen;
        a.append(ziel);
        if (QProcess::execute(QStringLiteral("cp"), a) != 0)
            std::fprintf(stderr, "cp failed\n");
        if (mitSync)
            QProcess::execute(QStringLiteral("sync"), { QStringLiteral("-f"), ziel });
    };
    const std::vector<std::pair<const char *, std::function<void()>>> laeufe = {
        { "ours, 2 threads", [&] { Kopierlauf(auftrag, ui, {}, {}, 2); } },
        { "ours, 1 thread", [&] { Kopierlauf(auftrag, ui, {}, {}, 1); } },
        { "cp -p", [&] { cp(false); } },
        { "cp -p + sync -f", [&] { cp(true); } },
    };
    std::map<std::string, std::vector<double>> zeiten;
    std::map<std::string, std::vector<double>> verhaeltnis;
    for (int r = 0; r < runden; ++r) {
        std::map<std::string, double> runde;
        for (size_t k = 0; k < laeufe.size(); ++k) {
            const auto &lauf = laeufe[(r % 2) ? laeufe.size() - 1 - k : k];
            leeren();
            // Earlier runs' dirty pages must not be flushed inside this one.
            QProcess::execute(QStringLiteral("sync"), { QStringLiteral("-f"), dir.path() });
            const double ms = messen(lauf.second);
            runde[lauf.first] = ms;
            zeiten[lauf.first].push_back(ms);
            std::printf("round %d  %-18s %8.0f ms\n", r + 1, lauf.first, ms);
            std::fflush(stdout);
        }
        for (const char *ours : { "ours, 2 threads", "ours, 1 thread" })
            for (const char *peer : { "cp -p", "cp -p + sync -f" })
                verhaeltnis[std::string(ours) + " / " + peer].push_back(runde[ours] / runde[peer]);
        verhaeltnis["ours, 2 threads / ours, 1 thread"].push_back(runde["ours, 2 threads"] / runde["ours, 1 thread"]);
    }
    leeren();
    std::printf("\nmedian ms (MB/s):\n");
    for (const auto &[name, v] : zeiten)
        std::printf("  %-18s %8.0f  (%.0f MB/s)\n", name.c_str(), median(v), mb / (median(v) / 1000.0));
    std::printf("median of same-round ratios:\n");
    for (const auto &[name, v] : verhaeltnis)
        std::printf("  %-36s %.2f\n", name.c_str(), median(v));
    return 0;
}
