// Arbitrary bytes as a search index file: reading must never crash or hang, every record it
// keeps has a path of a year and a day folder below the base folder (a backslash in it is part
// of a name) and a title of at most 255 characters, and what it keeps survives writing and
// reading again unchanged.
#include "framework/ke7_textdatei.h"
#include "search/alb_suchindex.h"

#include <cstdint>
#include <cstdlib>

namespace {

void pruefen(const QVector<TkelSuchSatz> &saetze)
{
    for (const TkelSuchSatz &s : saetze) {
        if (s.pfad.isEmpty() || s.pfad.startsWith(QLatin1Char('/')) || !s.pfad.contains(QLatin1Char('/'))
            || s.pfad.split(QLatin1Char('/')).contains(QStringLiteral("..")) || s.titel.size() > kTitelBreite)
            std::abort();
    }
}

bool gleich(const TkelSuchSatz &a, const TkelSuchSatz &b)
{
    return a.pfad == b.pfad && a.jahr == b.jahr && a.datum == b.datum && a.titel == b.titel
        && qMax(a.gefunden, -1) == qMax(b.gefunden, -1);
}

QVector<TkelSuchSatz> wiederLesen(const QVector<TkelSuchSatz> &saetze)
{
    QVector<TkelSuchSatz> zurueck;
    if (!TkelSuchIndex::Dekodieren(TextZeilenDekodieren(TkelSuchIndex::Kodieren(saetze)), zurueck))
        std::abort();
    return zurueck;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QVector<TkelSuchSatz> saetze;
    if (!TkelSuchIndex::Dekodieren(TextZeilenDekodieren(bytes), saetze))
        return 0;
    pruefen(saetze);
    // Written once, the records are in the program's own form; from then on writing and
    // reading again changes nothing and loses no record.
    const QVector<TkelSuchSatz> einmal = wiederLesen(saetze);
    if (einmal.size() != saetze.size())
        std::abort();
    const QVector<TkelSuchSatz> zweimal = wiederLesen(einmal);
    if (zweimal.size() != einmal.size())
        std::abort();
    for (qsizetype i = 0; i < einmal.size(); ++i) {
        if (!gleich(einmal.at(i), zweimal.at(i)))
            std::abort();
    }
    return 0;
}
