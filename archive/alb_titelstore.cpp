#include "archive/alb_titelstore.h"

#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_date.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/pex_ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <unistd.h>

namespace {

const QString kTitel = QStringLiteral("TITEL");
const QString kTitelname = QStringLiteral("TITELNAME");

// `grund` is the system's reason when a write itself failed (a full disk), so the user
// learns what to do about it.
[[noreturn]] void schreibFehler(const QString &datei, const QString &grund = QString())
{
    throw TkelFehler(QLatin1String("Die Datei\r") + datei + QLatin1String("\rkann nicht geschrieben werden.")
        + (grund.isEmpty() ? QString() : QLatin1Char('\r') + grund));
}

void schreiben(const QString &datei, const QString &section, const QString &key, const QString &wert)
{
    if (!PexIni::schreiben(datei, section, key, wert))
        schreibFehler(datei, PexIni::letzterFehler());
}

QString ohneSchraegstrich(const QString &ordner)
{
    QString o = ordner;
    while (o.size() > 1 && o.endsWith(QLatin1Char('/')))
        o.chop(1);
    return o;
}

QString ordnerVon(const QString &datei)
{
    const QFileInfo fi(datei);
    return fi.path();
}

// An atomic replace puts a new file beside the old one: the folder must take it. Read-only
// media and folders without write permission are refused here, before any store changes.
bool ordnerBeschreibbar(const QString &ordner)
{
    return ::access(QFile::encodeName(ordner).constData(), W_OK | X_OK) == 0;
}

// A store that titling or the rebuild may replace: the file itself (no write bit means
// read-only for everyone) and its folder.
bool storeBeschreibbar(const QString &datei)
{
    return DateiBeschreibbar(datei, nullptr) && ordnerBeschreibbar(ordnerVon(datei));
}

struct Satz
{
    QString tage; // 255
    QString titel; // 1024
    QString sortierungnach;
};

} // namespace

void AlbumTitelSchreiben(const QString &tagOrdner, const QString &titel)
{
    schreiben(TitelDateiPfad(tagOrdner, kAlbumDat), kTitel, kTitelname, titel);
}

void JahresTitelSchreiben(const QString &jahresOrdner, const QString &tag, const QString &titel)
{
    schreiben(JahresDateiPfad(jahresOrdner), TitelstoreName(tag), kTitelname, titel);
}

void GrundTitelSchreiben(const QString &grundpfad, int jahr, const QString &tag, const QString &titel)
{
    schreiben(TitelDateiPfad(grundpfad, kVerzeichnisDat), QString::number(jahr), TitelstoreName(tag), titel);
}

void TitelInAlleStores(
    const QString &grundpfad, const QString &jahresOrdner, int jahr, const QString &tagOrdner, const QString &titel)
{
    using A = PexIni::Schritt::Art;
    const QString tag = QFileInfo(ohneSchraegstrich(tagOrdner)).fileName();
    const QString name = TitelstoreName(tag);
    const QString wert = Einzeilig(titel);
    const PexIni::Entwurf entwuerfe[] = {
        { TitelDateiPfad(tagOrdner, kAlbumDat), { { A::Schreiben, kTitel, kTitelname, wert } } },
        { JahresDateiPfad(jahresOrdner), { { A::Schreiben, name, kTitelname, wert } } },
        { TitelDateiPfad(grundpfad, kVerzeichnisDat), { { A::Schreiben, QString::number(jahr), name, wert } } },
    };
    // Every store is checked before the first one changes: a refused titling must not leave
    // the day, the year and the base disagreeing.
    for (const PexIni::Entwurf &e : entwuerfe) {
        if (!e.gueltig() || !storeBeschreibbar(e.datei()))
            schreibFehler(e.datei());
    }
    for (const PexIni::Entwurf &e : entwuerfe) {
        if (!e.schreiben())
            schreibFehler(e.datei(), PexIni::letzterFehler());
    }
}

QString Sortierschluessel(const QString &tagName, const QString &titel)
{
    const QDate d = Tagesdatum(tagName);
    const QString datum = d.isValid() ? DatumJJJJMMTT(d) : QStringLiteral("99999999");
    return (datum + QLatin1String(" - ") + titel).left(20);
}

static QString tagesText(const QString &tag, const QString &titel, bool mitWochentag)
{
    return TagAnzeige(tag, mitWochentag) + QLatin1String(" - ") + titel;
}

bool TitelstoreNeuAufbauen(TkelUiServices &ui, TkelFortschritt &meter, const QString &jahresKey,
    const QString &jahresText, const QString &verzeichnisDat, bool mitWochentag, TkelKeyItems &tage)
{
    if (jahresKey.isEmpty())
        return false;
    const QString jahr = ohneSchraegstrich(jahresKey);
    const QString f = JahresDateiPfad(jahr);
    if (!DateiBeschreibbar(f, &ui))
        return false;
    // The base file must take the year's new section too; find out before anything changes.
    if (!DateiBeschreibbar(verzeichnisDat, &ui))
        return false;
    for (const QString &ordner : { jahr, ordnerVon(verzeichnisDat) }) {
        if (!ordnerBeschreibbar(ordner)) {
            Fehlermeldung(
                ui, QStringLiteral("Sie haben keine Schreibrechte für das Verzeichnis\r") + MitSchraegstrich(ordner));
            return false;
        }
    }

    QStringList namen;
    VerzeichnisseToItems(jahr, namen);

    QList<Satz> saetze;
    saetze.reserve(namen.size());

    meter.StartEinfach(false);
    try {
        meter.NeustartWarten(2 * int(namen.size()));
        for (const QString &n : std::as_const(namen)) {
            const QString titel = AlbumTitelLesen(jahr + QLatin1Char('/') + n);
            meter.SchrittMitTitel(
                TagAnzeige(n, mitWochentag) + (titel.isEmpty() ? QString() : QLatin1String(" - ") + titel));
            saetze.append({ n.left(255), titel.left(1024), Sortierschluessel(n, titel.left(1024)) });
        }
        std::stable_sort(saetze.begin(), saetze.end(),
            [](const Satz &a, const Satz &b) { return TextVergleich(a.sortierungnach, b.sortierungnach) < 0; });

        // Both new files are built whole before either is replaced, each by one atomic
        // rename: a refusal or a failed write of the year file changes nothing, and no
        // moment exists in which the year file is missing or the base file lacks the year.
        using A = PexIni::Schritt::Art;
        QList<PexIni::Schritt> jahresSchritte;
        QList<PexIni::Schritt> grundSchritte { { A::SektionLoeschen, jahresText, QString(), QString() } };
        jahresSchritte.reserve(saetze.size());
        grundSchritte.reserve(saetze.size() + 1);
        for (const Satz &s : std::as_const(saetze)) {
            const QString name = TitelstoreName(s.tage);
            jahresSchritte.append({ A::Schreiben, name, kTitelname, s.titel });
            grundSchritte.append({ A::Schreiben, jahresText, name, s.titel });
        }
        const PexIni::Entwurf jahresDatei(f, jahresSchritte, true);
        const PexIni::Entwurf grundDatei(verzeichnisDat, grundSchritte);
        if (!jahresDatei.gueltig())
            schreibFehler(f);
        if (!grundDatei.gueltig())
            schreibFehler(verzeichnisDat);
        if (!jahresDatei.schreiben())
            schreibFehler(f, PexIni::letzterFehler());
        if (!grundDatei.schreiben())
            schreibFehler(verzeichnisDat, PexIni::letzterFehler());

        tage.clear();
        QSet<QString> keys;
        for (const Satz &s : std::as_const(saetze)) {
            const QString key = jahr + QLatin1Char('/') + s.tage;
            const QString text = tagesText(s.tage, s.titel, mitWochentag);
            if (!keys.contains(key.toCaseFolded())) {
                keys.insert(key.toCaseFolded());
                tage.append({ text, key });
            }
            meter.SchrittMitTitel(text);
        }
    } catch (...) {
        meter.Beenden(false);
        throw;
    }
    meter.Beenden(false);
    return true;
}

bool TageLaden(const QString &jahresKey, bool mitWochentag, TkelKeyItems &tage)
{
    const QString jahr = ohneSchraegstrich(jahresKey);
    const QString f = JahresDateiPfad(jahr);
    if (!QFileInfo(f).isFile())
        return false;
    tage.clear();
    QSet<QString> keys;
    const QList<PexIni::Eintrag> eintraege = PexIni::alleWerte(f, kTitelname);
    for (const PexIni::Eintrag &e : eintraege) {
        const QString tag = TagAusTitelstoreName(e.section);
        const QString key = jahr + QLatin1Char('/') + tag;
        if (keys.contains(key.toCaseFolded()))
            continue;
        keys.insert(key.toCaseFolded());
        tage.append({ tagesText(tag, e.wert, mitWochentag), key });
    }
    return true;
}
