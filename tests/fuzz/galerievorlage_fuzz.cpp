// Arbitrary bytes as a gallery template file: reading (byte-order marks, UTF-8 or
// Windows-1252, refused binary files), the marker test and the placeholder replacement must
// never crash or hang; a template read as text has no line breaks or other control
// characters than tab and form feed in its lines, and a refused one gives a message.
#include "web/alb_galerielauf.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A static object, not a pointer, so the folder goes when the fuzzer ends its run.
    static QTemporaryDir tmp;
    const QString datei = tmp.path() + QStringLiteral("/kelTemplate_fuzz.html");
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QStringList zeilen;
    QString fehler;
    if (!GalerieVorlageLesen(datei, zeilen, fehler)) {
        if (fehler.isEmpty() || !zeilen.isEmpty())
            std::abort();
        return 0;
    }
    for (const QString &z : std::as_const(zeilen)) {
        for (const QChar c : z) {
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\f'))
                std::abort();
        }
        const TgalerieMarker m = GalerieMarker(z);
        const QString ersetzt = GaleriePlatzhalterErsetzen(z, QStringLiteral("Titel"), QStringLiteral("Oma"));
        // A marker line is one of the three markers and nothing else that counts.
        if (m != TgalerieMarker::Keiner && z.size() < 13)
            std::abort();
        if (m == TgalerieMarker::Keiner && !z.contains(QLatin1String("__")) && ersetzt != z)
            std::abort();
    }
    (void)GalerieHatMarker(zeilen);
    return 0;
}
