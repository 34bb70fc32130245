// Helper of the gallery browser test:
//   galerie_hilfe <ziel> <name> <vorlage|-> <titel> <foto>...   writes a gallery export
//   galerie_hilfe --nicht-leer <png>                            exit 0 when the image shows something
// Messages the export shows go to standard error and make the exit code 1. KEL_ARBEITER sets
// the number of threads making pictures (default: one per core).
#include "framework/ke7_sys.h"
#include "tests/common/fakeuiservices.h"
#include "web/alb_galerielauf.h"

#include <QCoreApplication>
#include <QImage>
#include <QSet>

#include <cstdio>

namespace {

// A blank page in a screenshot is one colour, or nearly: count the distinct colours.
int nichtLeer(const QString &png)
{
    const QImage bild(png);
    if (bild.isNull()) {
        std::fprintf(stderr, "kein Bild: %s\n", qPrintable(png));
        return 1;
    }
    QSet<QRgb> farben;
    for (int y = 0; y < bild.height(); y += 2)
        for (int x = 0; x < bild.width(); x += 2)
            farben.insert(bild.pixel(x, y));
    std::printf("%lld Farben\n", static_cast<long long>(farben.size()));
    return farben.size() > 50 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 3 && a[1] == QLatin1String("--nicht-leer"))
        return nichtLeer(a[2]);
    if (a.size() < 6) {
        std::fprintf(stderr, "galerie_hilfe <ziel> <name> <vorlage|-> <titel> <foto>...\n");
        return 2;
    }
    DatenOrdnerHinzufuegen(qEnvironmentVariable("KEL_DATA"));
    TgalerieAuftrag auftrag;
    auftrag.ziel = a[1];
    auftrag.name = a[2];
    auftrag.vorlage = a[3] == QLatin1String("-") ? QString() : a[3];
    auftrag.titel = a[4];
    auftrag.fotosVon = QStringLiteral("kelAlbum");
    auftrag.proAlbum = 50;
    auftrag.fotos = a.mid(5);
    // The benchmark compares one worker with one per core.
    auftrag.arbeiter = qEnvironmentVariableIntValue("KEL_ARBEITER");
    FakeUiServices ui;
    TgalerieRueckmeldung rueck;
    rueck.zeile = [](const QString &l, const QString &t) { std::printf("%s %s\n", qPrintable(l), qPrintable(t)); };
    GalerieErzeugen(auftrag, ui, rueck);
    for (const QString &t : ui.texte())
        std::fprintf(stderr, "%s\n", qPrintable(t));
    return ui.boxes.isEmpty() ? 0 : 1;
}
