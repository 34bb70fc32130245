#include "archive/alb_titelstore.h"

#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_atomar.h"
#include "framework/ke7_date.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/pex_ini.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QFileDevice::Permissions kSchreibBits
    = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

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
    // The bits first: the probe would leave its trace on a read-only archive for root.
    const QFileInfo fi(datei);
    if ((fi.exists() && !(fi.permissions() & kSchreibBits))
        || !(QFileInfo(ordnerVon(datei)).permissions() & kSchreibBits))
        return false;
    return DateiBeschreibbar(datei, nullptr) && ordnerBeschreibbar(ordnerVon(datei));
}

bool keinPlatz(const QString &ordner)
{
    struct statvfs platz;
    return ::statvfs(QFile::encodeName(ordner).constData(), &platz) == 0 && platz.f_bavail == 0;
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
        // A full disk is told as such, before a write attempt leaves its trace.
        if (keinPlatz(ordnerVon(e.datei())))
            schreibFehler(e.datei(), SystemFehlertext(ENOSPC));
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

// `gesperrt` names the store that cannot be written.
static TitelstoreHindernis hindernis(const QString &jahr, const QString &verzeichnisDat, QString *gesperrt)
{
    if (jahr.isEmpty() || !QFileInfo(jahr).isDir())
        return TitelstoreHindernis::Keins; // the rebuild tells the missing folder
    for (const QString &datei : { JahresDateiPfad(jahr), verzeichnisDat }) {
        if (gesperrt)
            *gesperrt = datei;
        const QFileInfo fi(datei);
        if (fi.exists() && !(fi.permissions() & kSchreibBits))
            return TitelstoreHindernis::Schreibgeschuetzt;
        const QFileInfo ordner(ordnerVon(datei));
        // Write bits as the ini layer counts them (root too), and the mount as the kernel
        // does (a read-only medium refuses even root).
        if (!(ordner.permissions() & kSchreibBits) || !ordnerBeschreibbar(ordner.filePath()))
            return TitelstoreHindernis::Schreibgeschuetzt;
        struct statvfs platz;
        if (::statvfs(QFile::encodeName(ordner.filePath()).constData(), &platz) == 0) {
            if (platz.f_flag & ST_RDONLY)
                return TitelstoreHindernis::Schreibgeschuetzt;
            if (platz.f_bavail == 0)
                return TitelstoreHindernis::Voll;
        }
    }
    return TitelstoreHindernis::Keins;
}

static QString tagesText(const QString &tag, const QString &titel, bool mitWochentag)
{
    return TagAnzeige(tag, mitWochentag) + QLatin1String(" - ") + titel;
}

// The work table of a rebuild: every day folder with its title, in sort order.
static QList<Satz> saetzeLesen(
    TkelFortschritt &meter, const QString &jahr, const QStringList &namen, bool mitWochentag)
{
    QList<Satz> saetze;
    saetze.reserve(namen.size());
    for (const QString &n : namen) {
        const QString titel = AlbumTitelLesen(jahr + QLatin1Char('/') + n);
        meter.SchrittMitTitel(
            TagAnzeige(n, mitWochentag) + (titel.isEmpty() ? QString() : QLatin1String(" - ") + titel));
        saetze.append({ n.left(255), titel.left(1024), Sortierschluessel(n, titel.left(1024)) });
    }
    std::stable_sort(saetze.begin(), saetze.end(),
        [](const Satz &a, const Satz &b) { return TextVergleich(a.sortierungnach, b.sortierungnach) < 0; });
    return saetze;
}

static void tageListen(TkelFortschritt &meter, const QString &jahr, const QList<Satz> &saetze, bool mitWochentag,
    TkelKeyItems &tage)
{
    tage.clear();
    QSet<QString> keys;
    for (const Satz &s : saetze) {
        const QString key = jahr + QLatin1Char('/') + s.tage;
        const QString text = tagesText(s.tage, s.titel, mitWochentag);
        if (!keys.contains(key.toCaseFolded())) {
            keys.insert(key.toCaseFolded());
            tage.append({ text, key });
        }
        meter.SchrittMitTitel(text);
    }
}

bool TitelstoreNeuAufbauen(TkelUiServices &ui, TkelFortschritt &meter, const QString &jahresKey,
    const QString &jahresText, const QString &verzeichnisDat, bool mitWochentag, TkelKeyItems &tage)
{
    if (jahresKey.isEmpty())
        return false;
    const QString jahr = ohneSchraegstrich(jahresKey);
    const QString f = JahresDateiPfad(jahr);
    // Found without the probes below, which would leave their trace (a folder's time) on
    // an archive that must not change.
    QString gesperrt;
    switch (hindernis(jahr, verzeichnisDat, &gesperrt)) {
    case TitelstoreHindernis::Schreibgeschuetzt:
        Fehlermeldung(ui,
            QStringLiteral("Sie haben keine Schreibrechte für die Datei\r") + gesperrt
                + QLatin1String("\rEventuell wird die Datei von einem anderen Programm benutzt."));
        return false;
    case TitelstoreHindernis::Voll:
        schreibFehler(gesperrt, SystemFehlertext(ENOSPC));
    case TitelstoreHindernis::Keins:
        break;
    }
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

    meter.StartEinfach(false);
    try {
        meter.NeustartWarten(2 * int(namen.size()));
        const QList<Satz> saetze = saetzeLesen(meter, jahr, namen, mitWochentag);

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

        tageListen(meter, jahr, saetze, mitWochentag, tage);
    } catch (...) {
        meter.Beenden(false);
        throw;
    }
    meter.Beenden(false);
    return true;
}

TitelstoreHindernis TitelstoreHindernisPruefen(const QString &jahresKey, const QString &verzeichnisDat)
{
    return hindernis(ohneSchraegstrich(jahresKey), verzeichnisDat, nullptr);
}

bool DatentraegerVoll(const QString &ordner)
{
    struct statvfs platz;
    // A few blocks may stay free that no new file can use.
    return ::statvfs(QFile::encodeName(ohneSchraegstrich(ordner)).constData(), &platz) == 0
        && platz.f_bavail * platz.f_frsize < 64 * 1024;
}

void TageAusOrdnern(TkelFortschritt &meter, const QString &jahresKey, bool mitWochentag, TkelKeyItems &tage)
{
    const QString jahr = ohneSchraegstrich(jahresKey);
    tage.clear();
    if (jahr.isEmpty())
        return;
    QStringList namen;
    VerzeichnisseToItems(jahr, namen);
    meter.StartEinfach(false);
    const auto ende = qScopeGuard([&meter] { meter.Beenden(false); });
    meter.NeustartWarten(2 * int(namen.size()));
    tageListen(meter, jahr, saetzeLesen(meter, jahr, namen, mitWochentag), mitWochentag, tage);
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
