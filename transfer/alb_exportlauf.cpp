#include "transfer/alb_exportlauf.h"

#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_date.h"
#include "framework/ke7_error.h"
#include "framework/ke7_kopierstapel.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"
#include "imaging/ke7_grafik.h"

#include <QFileInfo>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString MitSchraegstrich(const QString &ordner)
{
    return ordner.isEmpty() || ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
}

QString Ordnerteil(const QString &pfad)
{
    const qsizetype p = pfad.lastIndexOf(QLatin1Char('/'));
    return p < 0 ? QString() : pfad.left(p + 1);
}

QString Dateiteil(const QString &pfad)
{
    return pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1);
}

// The relative path of an entry, or the file name of its key when the text is empty.
QString Relativ(const TkelKeyItem &eintrag)
{
    return eintrag.text.isEmpty() ? Dateiteil(eintrag.key) : eintrag.text;
}

// The folder levels of a relative path that stay inside the target folder.
QString InnerhalbDesZiels(const QString &grundpfad, QString relativ)
{
    if (!grundpfad.isEmpty() && relativ.startsWith(grundpfad, Qt::CaseInsensitive))
        relativ = relativ.mid(grundpfad.size());
    QStringList teile;
    const QStringList alle = relativ.split(QLatin1Char('/'));
    for (const QString &teil : alle)
        if (!teil.isEmpty() && teil != QLatin1String(".") && teil != QLatin1String(".."))
            teile.append(teil);
    return teile.join(QLatin1Char('/'));
}

// Targets claimed by this run: a second claim of the same name gets stem_2, stem_3, …
class Namensvergabe
{
public:
    QString Vergeben(const QString &pfad, bool &umbenannt)
    {
        umbenannt = false;
        QString ergebnis = pfad;
        if (m_vergeben.contains(pfad.toCaseFolded())) {
            const QString ordner = Ordnerteil(pfad);
            const QString name = Dateiteil(pfad);
            const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
            const QString stamm = punkt > 0 ? name.left(punkt) : name;
            const QString endung = punkt > 0 ? name.mid(punkt) : QString();
            for (int k = 2;; ++k) {
                ergebnis = ordner + stamm + QLatin1Char('_') + QString::number(k) + endung;
                if (!m_vergeben.contains(ergebnis.toCaseFolded()))
                    break;
            }
            umbenannt = true;
        }
        m_vergeben.insert(ergebnis.toCaseFolded());
        return ergebnis;
    }

private:
    QSet<QString> m_vergeben;
};

// What the copying thread did with one entry.
struct Kopie
{
    int eintrag = 0;
    QString quelle;
    bool fehlt = false;
    bool behalten = false;
    std::exception_ptr fehler;
    int eingesetzt = 0; // copies with their names when it failed
};

// The copying thread of a run: the jobs run one after the other, in the order given, each
// result kept until it is fetched. (A pool's futures are no fit: a thread that waits for one
// may run that job itself, beside the pool's thread and out of order.)
class Kopierfaden
{
public:
    Kopierfaden()
        : m_faden([this] { laufen(); })
    {
    }
    // Jobs not yet begun are dropped; the running one is finished.
    ~Kopierfaden()
    {
        {
            std::lock_guard<std::mutex> sperre(m_sperre);
            m_auftraege.clear();
            m_ende = true;
        }
        m_signal.notify_all();
        m_faden.join();
    }
    void dazu(std::function<Kopie()> auftrag)
    {
        {
            std::lock_guard<std::mutex> sperre(m_sperre);
            m_auftraege.push_back(std::move(auftrag));
        }
        m_signal.notify_all();
    }
    // The result of the oldest job not yet fetched; waits for it.
    Kopie naechstes()
    {
        std::unique_lock<std::mutex> sperre(m_sperre);
        m_signal.wait(sperre, [this] { return !m_fertig.empty(); });
        Kopie k = std::move(m_fertig.front());
        m_fertig.pop_front();
        return k;
    }

private:
    void laufen()
    {
        std::unique_lock<std::mutex> sperre(m_sperre);
        for (;;) {
            m_signal.wait(sperre, [this] { return !m_auftraege.empty() || m_ende; });
            if (m_auftraege.empty())
                return;
            std::function<Kopie()> auftrag = std::move(m_auftraege.front());
            m_auftraege.pop_front();
            sperre.unlock();
            Kopie k = auftrag();
            sperre.lock();
            m_fertig.push_back(std::move(k));
            m_signal.notify_all();
        }
    }

    std::mutex m_sperre;
    std::condition_variable m_signal;
    std::deque<std::function<Kopie()>> m_auftraege;
    std::deque<Kopie> m_fertig;
    bool m_ende = false;
    std::thread m_faden;
};

} // namespace

int Nummernbreite(qsizetype anzahl)
{
    if (anzahl < 100)
        return 2;
    if (anzahl < 1000)
        return 3;
    if (anzahl <= 9999)
        return 4;
    return 6;
}

QString Nummer(qsizetype i, int breite)
{
    return QString::number(i + 1).rightJustified(breite, QLatin1Char('0'));
}

QString SichereVorsilbe(const QString &text)
{
    return Umlautname(text).left(VorsilbeMaxLaenge);
}

QString TexportAuftrag::Zielverzeichnis() const
{
    // An empty prefix puts the photos straight into the target folder.
    if (vorsilbe.isEmpty())
        return MitSchraegstrich(zielordner);
    return MitSchraegstrich(zielordner) + vorsilbe + QLatin1Char('/');
}

QString Zielpfad(const TexportAuftrag &auftrag, qsizetype i)
{
    const TkelKeyItem &eintrag = auftrag.liste.at(i);
    const QString t = auftrag.Zielverzeichnis();
    const QString r = Relativ(eintrag);
    switch (auftrag.modus) {
    case TexportModus::Nummeriert:
        return t + QLatin1String("bild_") + Nummer(i, auftrag.nummernbreite) + QLatin1String(".jpg");
    case TexportModus::Originalname:
    case TexportModus::MitZwischenbild:
        return t + Dateiteil(r);
    case TexportModus::Quellstruktur: {
        const QString innen = InnerhalbDesZiels(MitSchraegstrich(auftrag.grundpfad), r);
        return t + (innen.isEmpty() ? Dateiteil(eintrag.key) : innen);
    }
    case TexportModus::DatumTitel:
        return Zielname(auftrag.grundpfad, r, i + 1, true, QStringLiteral("b_"), t);
    case TexportModus::Brandel:
    case TexportModus::Texyl:
        break;
    }
    return t + auftrag.vorsilbe + QLatin1Char('_') + Nummer(i, auftrag.nummernbreite) + QLatin1String(".jpg");
}

QString Zwischenablagezeilen(const TexportAuftrag &auftrag, qsizetype i)
{
    const QString v = auftrag.vorsilbe;
    const QString name = v + QLatin1Char('_') + Nummer(i, auftrag.nummernbreite) + QLatin1String(".jpg");
    QString zeilen;
    if (auftrag.modus == TexportModus::Brandel)
        zeilen = QLatin1String("[@/") + v + QLatin1Char('/') + name + QLatin1Char(']') + CrLf + CrLf;
    else if (auftrag.modus == TexportModus::Texyl)
        zeilen = QLatin1String("[* ../bilder/") + JahrText(auftrag.arbeitsdatum) + QLatin1Char('/') + v
            + QLatin1Char('/') + name + QLatin1String(" *]") + CrLf + CrLf;
    else
        return QString();
    if (i == 0)
        zeilen += QLatin1String("<!--break-->") + CrLf + CrLf;
    return zeilen;
}

QDate Kartendatum(const TexportAuftrag &auftrag, const QString &fotoPfad)
{
    const QString ordner = Ordnerteil(fotoPfad);
    const QString tag = Dateiteil(ordner.left(ordner.size() - 1));
    const QDate datum = Tagesdatum(tag);
    return datum.isValid() ? datum : auftrag.arbeitsdatum;
}

TexportErgebnis Kopierlauf(const TexportAuftrag &auftrag, TkelUiServices &ui,
    const std::function<void(int erledigt)> &schritt, const std::function<bool()> &abbrechen, int arbeiter)
{
    TexportErgebnis ergebnis;
    // The batch and what goes with it are touched by one thread at a time: the copying thread
    // while copies are queued, this thread before and after.
    TkelKopierStapel stapel;
    std::vector<int> eintragDerKopie; // the list entry of each copy handed to the batch
    bool kopierfehler = false; // a copy failed: the copies queued after it are not made
    // One copying thread: a second one flushing beside it makes each flush wait for the other's
    // data. This thread names the targets and draws the title cards meanwhile.
    std::optional<Kopierfaden> faden;
    if (arbeiter >= 2)
        faden.emplace();
    // Enough copies queued to keep the copying thread busy while a title card is drawn, few
    // enough that the progress follows the copies closely.
    constexpr size_t vorrat = 4;
    size_t laufend = 0;

    std::exception_ptr fehler;
    int fehlerBei = -1;
    QStringList zeilen; // clipboard lines per entry
    Namensvergabe namen;
    QSet<QString> kartenordner; // day folders whose card this run has dealt with
    QString ersterUmbenannter;

    // The batch puts its copies in place in order: the first copy without its name is the one
    // that failed, and no entry after it counts as dealt with.
    const auto fehlerEintrag = [&](int eingesetzt, int eintrag) {
        return eingesetzt < int(eintragDerKopie.size()) ? eintragDerKopie[size_t(eingesetzt)] : eintrag;
    };
    const auto kopieren = [&stapel, &eintragDerKopie, &kopierfehler](
                              int eintrag, const QString &quelle, const QString &ziel, bool ueberschreiben) {
        Kopie k;
        k.eintrag = eintrag;
        k.quelle = quelle;
        if (kopierfehler)
            return k;
        try {
            k.fehlt = !QFileInfo(quelle).isFile();
            if (!k.fehlt) {
                if (stapel.KopierenWennFehlt(quelle, ziel, ueberschreiben))
                    eintragDerKopie.push_back(eintrag);
                else
                    k.behalten = true;
            }
        } catch (...) {
            k.fehler = std::current_exception();
            k.eingesetzt = stapel.Eingesetzt();
            kopierfehler = true;
        }
        return k;
    };
    const auto auswerten = [&](const Kopie &k) {
        if (fehler)
            return;
        if (k.fehler) {
            fehler = k.fehler;
            fehlerBei = fehlerEintrag(k.eingesetzt, k.eintrag);
            return;
        }
        if (k.fehlt)
            ergebnis.fehlend.append(k.quelle);
        else if (k.behalten)
            ++ergebnis.behalten;
        ++ergebnis.erledigt;
        if (schritt)
            schritt(ergebnis.erledigt);
    };
    const auto eineFertig = [&] {
        --laufend;
        auswerten(faden->naechstes());
    };
    const auto allesAbwarten = [&] {
        while (laufend > 0)
            eineFertig();
    };
    // Every copy queued before gets its name; a failure there is earlier than any other.
    const auto abschliessen = [&] {
        allesAbwarten();
        try {
            stapel.Abschliessen();
        } catch (...) {
            fehler = std::current_exception();
            fehlerBei = fehlerEintrag(stapel.Eingesetzt(), ergebnis.erledigt);
        }
    };

    try {
        for (qsizetype i = 0; i < auftrag.liste.size() && !fehler; ++i) {
            if (abbrechen && abbrechen()) {
                ergebnis.angehalten = true;
                break;
            }
            const QString quelle = auftrag.liste.at(i).key;
            bool umbenannt = false;
            const QString roh = Zielpfad(auftrag, i);
            const QString ordner = Ordnerteil(roh);
            // A title card of this run would otherwise take the name of a later photo.
            if (auftrag.modus == TexportModus::MitZwischenbild) {
                const QString fotoOrdner = Ordnerteil(quelle);
                // A day that comes back later in the list has its card already: one card per
                // day folder and run, so days that alternate get no second card.
                if (!kartenordner.contains(fotoOrdner)) {
                    kartenordner.insert(fotoOrdner);
                    if (!VerzeichnisErstellen(ordner, &ui)) {
                        ergebnis.angehalten = true;
                        break;
                    }
                    const QDate datum = Kartendatum(auftrag, quelle);
                    // Only a second day folder of the same date makes a card of another name,
                    // so that each day's title is shown.
                    bool kartenUmbenannt = false;
                    const QString karte = namen.Vergeben(
                        ordner + DatumMitTrenner(QStringLiteral("_"), datum) + QLatin1String(".jpg"), kartenUmbenannt);
                    if (auftrag.ueberschreiben || !DateiVorhanden(karte, nullptr)) {
                        Titelkarte(karte, DatumText(datum), AlbumTitelLesen(fotoOrdner));
                        DateidatumSetzen(karte, QDateTime(datum, QTime(0, 0)));
                        ++ergebnis.karten;
                    }
                }
            }
            const QString ziel = namen.Vergeben(roh, umbenannt);
            if (umbenannt) {
                ++ergebnis.umbenannt;
                if (ersterUmbenannter.isEmpty())
                    ersterUmbenannter = Dateiteil(ziel);
            }
            if (!VerzeichnisErstellen(Ordnerteil(ziel), &ui)) {
                ergebnis.angehalten = true;
                break;
            }
            zeilen.append(Zwischenablagezeilen(auftrag, i));
            const bool ueberschreiben = auftrag.ueberschreiben;
            if (!faden) {
                auswerten(kopieren(int(i), quelle, ziel, ueberschreiben));
                continue;
            }
            faden->dazu([kopieren, i, quelle, ziel, ueberschreiben] {
                return kopieren(int(i), quelle, ziel, ueberschreiben);
            });
            ++laufend;
            while (laufend >= vorrat)
                eineFertig();
        }
    } catch (...) {
        // A title card failed: the copies of the entries before it still get their names.
        abschliessen();
        if (!fehler) {
            fehler = std::current_exception();
            fehlerBei = ergebnis.erledigt;
        }
    }
    abschliessen();
    ergebnis.kopiert = stapel.Eingesetzt();

    // The clipboard names only photos that were dealt with.
    const int fertig = fehler ? std::min(fehlerBei, ergebnis.erledigt) : ergebnis.erledigt;
    for (int i = 0; i < fertig && i < zeilen.size(); ++i)
        ergebnis.zwischenablage += zeilen.at(i);
    if (!ergebnis.zwischenablage.isEmpty())
        ZwischenablageText(ui, ergebnis.zwischenablage);
    if (fehler) {
        ergebnis.angehalten = true;
        std::rethrow_exception(fehler);
    }
    if (ergebnis.angehalten)
        return ergebnis;
    ui.beep();
    if (ergebnis.umbenannt == 1)
        Meldung(ui,
            QStringLiteral("Ein Foto trug denselben Namen wie ein schon kopiertes und wurde als\r%1\rkopiert.")
                .arg(ersterUmbenannter));
    else if (ergebnis.umbenannt > 1)
        Meldung(ui,
            QStringLiteral("%1 Fotos trugen denselben Namen wie schon kopierte und wurden mit angehängter "
                           "Nummer kopiert,\rzum Beispiel als %2.")
                .arg(ergebnis.umbenannt)
                .arg(ersterUmbenannter));
    return ergebnis;
}
