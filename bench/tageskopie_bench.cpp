// The day copy ("Alle Bilder des Tages in Dropbox kopieren") of 40 photos of 24 MP into the
// 1920 x 1280 box, in the same round:
//  - tag: TagKopieren, two photos at a time on worker threads (the command's way);
//  - einzeln: the same photos one at a time with JpegVerkleinern in this process;
//  - vips: one vipsthumbnail process over the same 40 files (-s 1920x1280, Q=90).
// Interleaved rounds in shuffled order; medians of the times and of the same-round ratios.
//
//   bench_tageskopie [--runden N] [--fotos N]
//
// The photo is bench/run-jpeg-bench's 24 MP one (<build>/bench-data, made with ImageMagick
// when missing); the day folder holds hard links to it, so every run reads it from the cache.

#include "bench/bench_gemeinsam.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_uiservices.h"
#include "imaging/ke7_grafik.h"
#include "transfer/alb_tageskopie.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// Nobody answers: the day copy asks nothing, and nothing waits for window events.
void leeren(const QString &ordner)
{
    QDir(ordner).removeRecursively();
    QDir().mkpath(ordner);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runden = 5;
    int anzahl = 40;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runden"))
            runden = std::max(1, args.at(i + 1).toInt());
        if (args.at(i) == QLatin1String("--fotos"))
            anzahl = std::max(1, args.at(i + 1).toInt());
    }
    const QString quelle = BenchFoto(6000, 4000, 12);
    if (quelle.isEmpty())
        return 2;
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));

    QTemporaryDir dir;
    const QString tag = dir.path() + QStringLiteral("/20120315_Urlaub/");
    QDir().mkpath(tag);
    QStringList fotos;
    for (int i = 1; i <= anzahl; ++i) {
        const QString f = tag + QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        // A hard link where the file system allows it: the same bytes without 40 copies.
        if (::link(QFile::encodeName(quelle).constData(), QFile::encodeName(f).constData()) != 0
            && !QFile::copy(quelle, f))
            return 2;
        fotos << f;
    }
    const QString ziel = dir.path() + QStringLiteral("/ziel/");

    StilleUi ui;
    std::map<std::string, std::function<void()>> laeufe;
    laeufe["tag"] = [&] {
        TkelFortschrittStumm meter;
        TagKopieren(ui, meter, fotos, ziel);
    };
    laeufe["einzeln"] = [&] {
        for (const QString &f : std::as_const(fotos))
            JpegVerkleinern(f, ziel + QFileInfo(f).fileName(), 1920, 1280);
    };
    if (!vips.isEmpty())
        laeufe["vips"] = [&] {
            QStringList a = fotos;
            a << QStringLiteral("-s") << QStringLiteral("1920x1280") << QStringLiteral("-o")
              << ziel + QStringLiteral("%s.jpg[Q=90]");
            QProcess::execute(vips, a);
        };

    std::map<std::string, std::vector<double>> ms;
    std::vector<double> tagEinzeln, tagVips;
    std::mt19937 zufall(42);
    for (int r = 0; r < runden; ++r) {
        std::vector<std::string> folge;
        for (const auto &l : laeufe)
            folge.push_back(l.first);
        std::shuffle(folge.begin(), folge.end(), zufall);
        std::map<std::string, double> runde;
        for (const std::string &name : folge) {
            leeren(ziel);
            QElapsedTimer uhr;
            uhr.start();
            laeufe[name]();
            runde[name] = double(uhr.nsecsElapsed()) / 1e6;
            ms[name].push_back(runde[name]);
        }
        tagEinzeln.push_back(runde["tag"] / runde["einzeln"]);
        if (runde.count("vips"))
            tagVips.push_back(runde["tag"] / runde["vips"]);
        std::fprintf(stderr, "round %d: tag %.0f ms, einzeln %.0f ms, vips %.0f ms\n", r + 1, runde["tag"],
            runde["einzeln"], runde.count("vips") ? runde["vips"] : 0.0);
    }

    std::printf("| %d photos 24 MP into 1920x1280 | tag (2 at a time) | one at a time | vipsthumbnail | tag/one at a "
                "time | tag/vips |\n",
        anzahl);
    std::printf("| --- | --- | --- | --- | --- | --- |\n");
    std::printf("| median of %d rounds, ms | %.0f | %.0f | %.0f | %.2f | %.2f |\n", runden, median(ms["tag"]),
        median(ms["einzeln"]), median(ms["vips"]), median(tagEinzeln), median(tagVips));
    return 0;
}
