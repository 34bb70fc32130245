// The copy list as the user meets it: Insert on a copy list of 10,000 entries, measured from
// the key press until the press is handled (entry added, temporary album file replaced, view
// moved on), against rewriting the same list durably in one TextdateiSchreiben. Also opening
// that album at start (AlbumLaden of 10,000 lines, each checked on disk).
//
//   bench_kopierliste [--eintraege N] [--druecke N]
//
// Runs offscreen by itself (QT_QPA_PLATFORM=offscreen unless set).

#include "archive/alb_album.h"
#include "bench/bench_gemeinsam.h"
#include "framework/ke7_parameterwerte.h"
#include "framework/ke7_textdatei.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "mainwindow/alb_main.h"
#include "tests/common/fakeuiservices.h"
#include "widgets/ke7_application.h"
#include "widgets/ke7_keylistbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Takes the samples by value, so sorting leaves the caller's vector untouched. The index is the
// sample count times q, rounded down and capped at the last element. For example, 200 samples with
// q = 0.95 pick index 190, and q = 1 picks the largest. An empty vector gives 0.
double quantil(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    const QString home = tmp.path();
    // Points HOME and the XDG folders into the temporary directory, so the settings and caches
    // written during the run land there and go away with tmp.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("TZ", "Europe/Berlin");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TkelApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RoamingFestlegen(QCoreApplication::applicationDirPath());

    int eintraege = 10000;
    int druecke = 200;
    const QStringList args = app.arguments();
    // Only pairs whose value follows the flag are read, so a flag given last is ignored. A
    // missing, non-numeric or negative count becomes 1.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--eintraege"))
            eintraege = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--druecke"))
            druecke = std::max(1, args[i + 1].toInt());
    }

    // The archive: one small photo, hard-linked into 100 photos per day folder, and a day of
    // fresh photos to insert from.
    const QString grund = home + QStringLiteral("/Fotos/");
    const QString muster = home + QStringLiteral("/muster.jpg");
    QImage bild(64, 48, QImage::Format_RGB32);
    bild.fill(Qt::darkCyan);
    if (!bild.save(muster, "JPEG"))
        return 1;
    QStringList zeilen;
    for (int i = 0; i < eintraege; ++i) {
        // A hundred entries share each day folder. For example, i = 250 gives the folder
        // 2011/20110103 and the file IMG_00250.jpg.
        const QString tag = QStringLiteral("2011/2011%1").arg(101 + i / 100, 4, 10, QLatin1Char('0'));
        const QString datei = tag + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        // Creates the folder only at the first entry of each block of 100.
        if (i % 100 == 0)
            QDir().mkpath(grund + tag);
        // Every entry is a hard link to the one sample JPEG, so 10,000 files cost one image's
        // data. Any failed link aborts, since the album would then list a file that is not there.
        if (::link(QFile::encodeName(muster).constData(), QFile::encodeName(grund + datei).constData()) != 0)
            return 1;
        zeilen << datei;
    }
    const QString neuerTag = grund + QStringLiteral("2012/20120315/");
    QDir().mkpath(neuerTag);
    // Makes one more fresh photo than there are presses. Failed links are not checked here.
    for (int i = 0; i <= druecke; ++i)
        ::link(QFile::encodeName(muster).constData(),
            QFile::encodeName(neuerTag + QStringLiteral("N_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))).constData());
    const QString album = home + QStringLiteral("/Gross.kelAlbum");
    // Written before the window is built, so that constructing Tam_Main with this path as an
    // argument opens the full list.
    TextdateiSchreiben(album, zeilen);

    // These names are set before IniFolder() and ProjektIniDateiName are used below.
    SetCompanyFolderName(QStringLiteral("tarnel"));
    SetProductFolderName(QStringLiteral("kelAlbum"));
    SetSharedIniFileName(ProjektIniDateiName(QStringLiteral("bench")));
    TpexIniFile ini(IniFolder() + ProjektIniDateiName(QStringLiteral("bench")));
    // The archive root is the generated tree, HTML export is off, and the remembered year and day
    // point at the folder of fresh photos.
    ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD"), grund);
    ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD_Keys_00"), KeyListEntry(grund, grund));
    ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_EXPORTTOHTML_ENABLED"), QStringLiteral("0"));
    ini.writeString(QStringLiteral("Tam_Main"), QStringLiteral("cb_Jahre"), grund + QStringLiteral("2012"));
    ini.writeString(QStringLiteral("Tam_Main"), QStringLiteral("cb_Tage"), grund + QStringLiteral("2012/20120315"));

    FakeUiServices ui;
    QElapsedTimer uhr;
    uhr.start();
    // The timed span covers construction only, which includes opening the album passed as the
    // first argument.
    Tam_Main w(ui, { album, QStringLiteral("/Projekt=bench") });
    const double startMitAlbum = double(uhr.nsecsElapsed()) / 1e6;
    // A non-negative EndeCode or a short list means the album did not open as expected, so no
    // measurement would be meaningful.
    if (w.EndeCode() >= 0 || w.lb_copy->KeyCount() != eintraege) {
        std::fprintf(stderr, "album not opened (%d entries)\n", w.lb_copy->KeyCount());
        return 1;
    }
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;

    std::vector<double> einfuegen;
    for (int i = 0; i < druecke; ++i) {
        uhr.restart();
        // Each press is timed around the synchronous trigger. Posted events run afterwards,
        // outside the measured span.
        w.ax_BildAuswaehlen->trigger();
        einfuegen.push_back(double(uhr.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    std::vector<double> schreiben;
    // Rewrites the list as it stands after the presses, now holding more entries than the number
    // given, twenty times to a separate file.
    for (int i = 0; i < 20; ++i) {
        uhr.restart();
        TextdateiSchreiben(home + QStringLiteral("/vergleich.kelAlbum"), w.lb_copy->Items());
        schreiben.push_back(double(uhr.nsecsElapsed()) / 1e6);
    }
    std::printf("copy list of %d entries, %d Insert presses\n", eintraege, druecke);
    std::printf("  start with the album:            %8.1f ms\n", startMitAlbum);
    std::printf("  Insert, median:                  %8.2f ms\n", median(einfuegen));
    std::printf("  Insert, 95th percentile:         %8.2f ms\n", quantil(einfuegen, 0.95));
    std::printf("  durable rewrite of the list:     %8.2f ms (median)\n", median(schreiben));
    // A value above 1 means one Insert costs more than rewriting the whole list.
    std::printf("  Insert / durable rewrite:        %8.2f\n", median(einfuegen) / median(schreiben));
    w.ax_kelAlbumSpeichern->trigger();
    return 0;
}
