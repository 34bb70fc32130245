#include "search/alb_suchindex.h"

#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_date.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_kopierstapel.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_textdatei.h"
#include "framework/pex_ini.h"

#include <QCollatorSortKey>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList &Feldnamen()
{
    static const QStringList namen = { QStringLiteral("Pfad"), QStringLiteral("Jahr"), QStringLiteral("Datum"),
        QStringLiteral("Titel"), QStringLiteral("Gefunden") };
    return namen;
}

// A tab or line break inside a value would end the field or the record early and shift
// every later column, so it is written as a blank.
QString Feldwert(const QString &wert)
{
    QString w = wert;
    for (QChar &c : w) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return w;
}

QString TitelKappen(const QString &titel)
{
    if (titel.size() <= kTitelBreite)
        return titel;
    int n = kTitelBreite;
    // Never half a character beyond U+FFFF.
    if (titel.at(n - 1).isHighSurrogate())
        --n;
    return titel.left(n);
}

// A year folder's number: digits only, as a whole number (0 for anything else).
int Jahreszahl(const QString &name)
{
    if (name.isEmpty())
        return 0;
    for (QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const int jahr = name.toInt(&ok, 10);
    return ok ? jahr : 0;
}

// A path from a file that may come from elsewhere: relative, below the base folder, a year
// folder and a day folder (the piece of a record that a line break inside its title cut off
// has no such Pfad).
bool PfadUnbedenklich(const QString &pfad)
{
    if (pfad.isEmpty() || pfad.startsWith(QLatin1Char('/')) || pfad.endsWith(QLatin1Char('/'))
        || !pfad.contains(QLatin1Char('/')))
        return false;
    const QStringList teile = pfad.split(QLatin1Char('/'));
    for (const QString &teil : teile) {
        if (teil == QLatin1String(".."))
            return false;
    }
    return true;
}

// Titles and search terms are compared in one Unicode form: a title typed on a system that
// stores "ü" as "u" + combining diaeresis must match the term "müller", and the other way round.
QString Vergleichsform(const QString &text)
{
    return Grossbuchstaben(text.normalized(QString::NormalizationForm_C)).normalized(QString::NormalizationForm_C);
}

// The Pfad of a line: this program writes it with '/', the program on the other system with
// '\', which never holds a '/'. So '\' is a separator only in a Pfad without '/', and a day
// folder whose name holds a '\' reads back as itself.
QString PfadLesen(const QString &wert)
{
    if (wert.contains(QLatin1Char('/')))
        return wert;
    return QString(wert).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool GanzeZahl(const QString &text, int &zahl)
{
    bool ok = false;
    zahl = text.toInt(&ok, 10);
    return ok;
}

// One record's line of the index file; `datumText` is DatumText(s.datum).
QString Zeile(const TkelSuchSatz &s, const QString &datumText)
{
    const QChar tab(QLatin1Char('\t'));
    return Feldwert(s.pfad) + tab + QString::number(s.jahr) + tab + datumText + tab + Feldwert(s.titel) + tab
        + (s.gefunden < 0 ? QString() : QString::number(s.gefunden));
}

// A day's record as a build reads it, with its sort key and its line of the file made beside
// it on the worker thread, so the calling thread only sorts and joins.
struct Tagessatz {
    TkelSuchSatz satz;
    std::optional<QCollatorSortKey> schluessel;
    QString zeile;
    QByteArray zeile1252; // the line in Windows-1252, empty when it needs UTF-8
};

// The day folders of a year folder as VerzeichnisseToItems lists them (folders and links to
// folders, no dot-names), each with its title read below the open year folder; `fuerDatei`
// adds the sort keys and the lines of the file.
std::vector<Tagessatz> JahrLesen(int jahr, const QString &jahresOrdner, bool fuerDatei)
{
    std::vector<Tagessatz> tage;
    DIR *ordner = ::opendir(QFile::encodeName(jahresOrdner).constData());
    if (!ordner)
        return tage;
    const int fd = ::dirfd(ordner);
    QStringList namen;
    while (const dirent *e = ::readdir(ordner)) {
        if (e->d_name[0] == '.')
            continue;
        bool istOrdner = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            istOrdner = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (istOrdner)
            namen.append(QFile::decodeName(e->d_name));
    }
    const QCollator &collator = TextCollator();
    const QString jahrText = QString::number(jahr) + QLatin1Char('/');
    tage.reserve(size_t(namen.size()));
    for (const QString &name : qAsConst(namen)) {
        Tagessatz t;
        TkelSuchSatz &satz = t.satz;
        satz.jahr = jahr;
        satz.datum = Tagesdatum(name);
        if (!satz.datum.isValid())
            satz.datum = JahresAnfang(jahr);
        satz.pfad = jahrText + name;
        satz.titel = TitelKappen(AlbumTitelLesenIn(fd, jahresOrdner, name));
        if (TextGleich(TrimBlanks(satz.titel), kOhneTitel))
            satz.titel = name;
        TkelSuchIndex::Vorbereiten(satz);
        if (fuerDatei) {
            t.schluessel = collator.sortKey(satz.pfad);
            t.zeile = Zeile(satz, satz.datumText);
            bool passt = false;
            t.zeile1252 = PexIni::nachCp1252(t.zeile, &passt);
            if (!passt)
                t.zeile1252.clear();
        }
        tage.push_back(std::move(t));
    }
    ::closedir(ordner);
    return tage;
}

// The index's order: the program's text order, names equal but for case in code order, so
// the result does not depend on the listing.
bool Vor(const Tagessatz *a, const Tagessatz *b)
{
    const int c = a->schluessel->compare(*b->schluessel);
    return c != 0 ? c < 0 : a->satz.pfad < b->satz.pfad;
}

// A year as a build reads it: its days, and the same in the index's order.
struct Jahresernte {
    std::vector<Tagessatz> tage;
    std::vector<Tagessatz *> sortiert;
};

void Ernten(Jahresernte &ernte, int jahr, const QString &jahresOrdner)
{
    ernte.tage = JahrLesen(jahr, jahresOrdner, true);
    ernte.sortiert.reserve(ernte.tage.size());
    for (Tagessatz &t : ernte.tage)
        ernte.sortiert.push_back(&t);
    std::stable_sort(ernte.sortiert.begin(), ernte.sortiert.end(), Vor);
}

// The index file written on the pool; abwarten() waits for it and throws what the write
// threw, as TkelIndexSpeicherFehler.
class HintergrundSpeichern
{
public:
    ~HintergrundSpeichern()
    {
        // Waited for on every way out; a failure of its own was reported by abwarten(), or
        // another exception is leaving the build already.
        if (m_begonnen) {
            try {
                m_lauf.waitForFinished();
            } catch (...) {
            }
        }
    }
    void beginnen(const QString &pfad, const QByteArray &datei)
    {
        m_begonnen = true;
        m_lauf = QtConcurrent::run([pfad, datei]() -> std::optional<QString> {
            try {
                DateiAtomarSchreiben(pfad, datei);
                return std::nullopt;
            } catch (const TkelFehler &fehler) {
                return fehler.text();
            }
        });
    }
    void abwarten()
    {
        const std::optional<QString> fehler = m_lauf.result();
        if (fehler)
            throw TkelIndexSpeicherFehler(*fehler);
    }

private:
    bool m_begonnen = false;
    QFuture<std::optional<QString>> m_lauf;
};

} // namespace

// ---- TkelSchrittDrossel -----------------------------------------------------------------

TkelSchrittDrossel::TkelSchrittDrossel(TkelFortschritt &meter, int intervallMs)
    : m_meter(meter)
    , m_intervall(intervallMs)
{
    m_uhr.start();
}

TkelSchrittDrossel::TkelSchrittDrossel(TkelFortschritt &meter, int intervallMs, std::function<void()> starten)
    : m_meter(meter)
    , m_intervall(intervallMs)
    , m_starten(std::move(starten))
    , m_gestartet(false)
{
    m_uhr.start();
}

TkelSchrittDrossel::~TkelSchrittDrossel()
{
    if (m_gestartet)
        Melden();
}

void TkelSchrittDrossel::Schritt()
{
    ++m_offen;
    if (m_intervall <= 0 || m_uhr.elapsed() >= m_intervall)
        Melden();
}

void TkelSchrittDrossel::Caption(const QString &text)
{
    m_caption = text;
    m_captionOffen = true;
    if (m_intervall <= 0 || m_uhr.elapsed() >= m_intervall)
        Melden();
}

bool TkelSchrittDrossel::Abgebrochen() const
{
    // A meter not yet started may still hold the flag of an earlier operation.
    return m_gestartet && m_meter.Abgebrochen();
}

void TkelSchrittDrossel::Melden()
{
    if (!m_gestartet) {
        m_gestartet = true;
        m_starten();
    }
    // The step first: it writes the count into the caption line, which the caption then
    // replaces until the next report. Both let pending window events run.
    if (m_offen > 0) {
        const int n = m_offen;
        m_offen = 0;
        m_meter.SchrittUm(n);
    }
    if (m_captionOffen) {
        m_captionOffen = false;
        m_meter.setCaption(m_caption);
    }
    m_uhr.restart();
}

// ---- TkelSuchIndex ----------------------------------------------------------------------

TkelSuchIndex::TkelSuchIndex(QObject *parent)
    : QObject(parent)
{
}

QString TkelSuchIndex::IndexDatei() const
{
    return m_grundpfad.isEmpty() ? QString() : m_grundpfad + kIndexDateiName;
}

void TkelSuchIndex::Vorbereiten(TkelSuchSatz &satz)
{
    satz.titel = TitelKappen(satz.titel);
    satz.titelGross = Vergleichsform(satz.titel);
    satz.datumText = DatumText(satz.datum);
}

void TkelSuchIndex::Leeren()
{
    emit UmbauBeginnt();
    m_saetze.clear();
    emit UmbauEndet();
}

TkelSuchIndex::Oeffnen TkelSuchIndex::OpenIndex(const QString &grundpfad, TkelFortschritt &meter)
{
    const QString basis = MitSchraegstrich(grundpfad);
    if (!m_grundpfad.isEmpty() && basis == m_grundpfad)
        return Oeffnen::Unveraendert;
    if (Laden(basis + kIndexDateiName)) {
        m_grundpfad = basis;
        return Oeffnen::Geladen;
    }
    m_grundpfad = basis;
    BuildIndex(meter);
    return Oeffnen::Aufgebaut;
}

bool TkelSuchIndex::BuildIndex(TkelFortschritt &meter)
{
    bool abgebrochen = false;
    meter.StartWarten(1, true);
    // Never left behind running: a later save of the same file must come after it.
    HintergrundSpeichern speichern;
    try {
        emit UmbauBeginnt();
        m_saetze.clear();
        try {
            QStringList ordner;
            VerzeichnisseToItems(m_grundpfad, ordner);
            std::sort(ordner.begin(), ordner.end());
            TextSortieren(ordner);
            // Every year is read at once on the pool, its days in its listing order and sorted
            // there; the years are taken here in the order of the folder names, so the progress
            // and a cancel work year by year as before, and each is merged into the order while
            // the later ones are still read. After a cancel the years not yet begun are skipped.
            // Each run fills its year's slot; all are waited for whichever way this ends, as they
            // use `aufhoeren` and the slots.
            std::atomic<bool> aufhoeren { false };
            std::vector<Jahresernte> ernte(size_t(ordner.size()));
            std::vector<QFuture<void>> laeufe;
            struct Warten {
                std::atomic<bool> &aufhoeren;
                std::vector<QFuture<void>> &laeufe;
                ~Warten()
                {
                    aufhoeren = true;
                    // A run that failed has thrown here already, or is not needed any more.
                    for (QFuture<void> &f : laeufe) {
                        try {
                            f.waitForFinished();
                        } catch (...) {
                        }
                    }
                }
            } warten { aufhoeren, laeufe };
            std::vector<int> lauf(size_t(ordner.size()), -1);
            laeufe.reserve(size_t(ordner.size()));
            for (qsizetype i = 0; i < ordner.size(); ++i) {
                const int jahr = Jahreszahl(ordner.at(i));
                if (jahr <= 0)
                    continue;
                const QString jahresOrdner = m_grundpfad + QString::number(jahr) + QLatin1Char('/');
                Jahresernte &ziel = ernte[size_t(i)];
                lauf[size_t(i)] = int(laeufe.size());
                laeufe.push_back(QtConcurrent::run([&aufhoeren, &ziel, jahr, jahresOrdner] {
                    if (!aufhoeren)
                        Ernten(ziel, jahr, jahresOrdner);
                }));
            }
            meter.NeustartWarten(int(ordner.size()));
            // The records stay in their years' slots (a sort key cannot be moved, only copied).
            std::vector<Tagessatz *> tage;
            std::vector<Tagessatz *> gemischt;
            for (qsizetype i = 0; i < ordner.size(); ++i) {
                if (meter.Abgebrochen()) {
                    abgebrochen = true;
                    aufhoeren = true;
                    break;
                }
                const int jahr = Jahreszahl(ordner.at(i));
                if (jahr <= 0) {
                    meter.SchrittMitTitel(ordner.at(i) + QStringLiteral(" wird ignoriert."));
                    continue;
                }
                meter.SchrittMitTitel(QString::number(jahr));
                laeufe[size_t(lauf[size_t(i)])].waitForFinished();
                const std::vector<Tagessatz *> &neu = ernte[size_t(i)].sortiert;
                // The order of one stable sort of all years in this order: a year that sorts
                // after all before it (the usual case) is appended, else merged.
                if (neu.empty())
                    continue;
                if (tage.empty() || !Vor(neu.front(), tage.back())) {
                    tage.insert(tage.end(), neu.begin(), neu.end());
                } else {
                    gemischt.clear();
                    gemischt.reserve(tage.size() + neu.size());
                    std::merge(tage.begin(), tage.end(), neu.begin(), neu.end(), std::back_inserter(gemischt), Vor);
                    tage.swap(gemischt);
                }
            }
            abgebrochen = abgebrochen || meter.Abgebrochen();

            // The file as Kodieren writes it, joined from the lines the workers made, written
            // on the pool while the records are put in place and the grid is told.
            const bool utf8 = std::any_of(
                tage.cbegin(), tage.cend(), [](const Tagessatz *t) { return t->zeile1252.isEmpty(); });
            const QString kopf = Feldnamen().join(QLatin1Char('\t'));
            QByteArray datei;
            if (utf8) {
                QStringList zeilen;
                zeilen.reserve(qsizetype(tage.size()) + 1);
                zeilen.append(kopf);
                for (const Tagessatz *t : tage)
                    zeilen.append(t->zeile);
                datei = TextdateiKodieren(zeilen);
            } else {
                qsizetype groesse = kopf.size() + 2;
                for (const Tagessatz *t : tage)
                    groesse += t->zeile1252.size() + 2;
                datei.reserve(groesse);
                datei.append(PexIni::nachCp1252(kopf)).append("\r\n");
                for (const Tagessatz *t : tage)
                    datei.append(t->zeile1252).append("\r\n");
            }
            speichern.beginnen(IndexDatei(), datei);
            // Record ids in reading order, as the years were appended before they were sorted.
            for (Jahresernte &j : ernte) {
                for (Tagessatz &t : j.tage)
                    t.satz.recId = naechsteId();
            }
            m_saetze.reserve(qsizetype(tage.size()));
            for (Tagessatz *t : tage)
                m_saetze.append(std::move(t->satz));
        } catch (...) {
            emit UmbauEndet();
            throw;
        }
        emit UmbauEndet();
        // A cancelled build is saved too: the years read so far are worth keeping.
        speichern.abwarten();
    } catch (...) {
        meter.Beenden(false);
        throw;
    }
    meter.Beenden(false);
    return !abgebrochen;
}

void TkelSuchIndex::AddYear(int jahr)
{
    std::vector<Tagessatz> tage = JahrLesen(jahr, m_grundpfad + QString::number(jahr) + QLatin1Char('/'), false);
    // Left to QVector's own growth: reserving the exact size per year copied all earlier years again.
    for (Tagessatz &t : tage) {
        t.satz.recId = naechsteId();
        m_saetze.append(std::move(t.satz));
    }
}

void TkelSuchIndex::RefreshYear(int jahr)
{
    emit UmbauBeginnt();
    try {
        m_saetze.erase(std::remove_if(m_saetze.begin(), m_saetze.end(),
                           [jahr](const TkelSuchSatz &s) { return s.jahr == jahr; }),
            m_saetze.end());
        AddYear(jahr);
        sortieren();
    } catch (...) {
        emit UmbauEndet();
        throw;
    }
    emit UmbauEndet();
    Speichern();
}

void TkelSuchIndex::sortieren()
{
    // Sort keys of the program's text order once per record instead of per comparison;
    // names equal but for case keep code order, so the result does not depend on the listing.
    const QCollator &collator = TextCollator();
    std::vector<QCollatorSortKey> schluessel;
    schluessel.reserve(size_t(m_saetze.size()));
    for (const TkelSuchSatz &s : qAsConst(m_saetze))
        schluessel.push_back(collator.sortKey(s.pfad));
    std::vector<int> reihe(size_t(m_saetze.size()));
    std::iota(reihe.begin(), reihe.end(), 0);
    std::stable_sort(reihe.begin(), reihe.end(), [&](int a, int b) {
        const int c = schluessel[size_t(a)].compare(schluessel[size_t(b)]);
        if (c != 0)
            return c < 0;
        return m_saetze.at(a).pfad < m_saetze.at(b).pfad;
    });
    QVector<TkelSuchSatz> sortiert;
    sortiert.reserve(m_saetze.size());
    for (int i : reihe)
        sortiert.append(std::move(m_saetze[i]));
    m_saetze = std::move(sortiert);
}

// ---- File -------------------------------------------------------------------------------

QByteArray TkelSuchIndex::Kodieren(const QVector<TkelSuchSatz> &saetze)
{
    QStringList zeilen;
    zeilen.reserve(saetze.size() + 1);
    zeilen.append(Feldnamen().join(QLatin1Char('\t')));
    for (const TkelSuchSatz &s : saetze)
        zeilen.append(Zeile(s, DatumText(s.datum)));
    return TextdateiKodieren(zeilen);
}

bool TkelSuchIndex::Dekodieren(const QStringList &zeilen, QVector<TkelSuchSatz> &saetze)
{
    saetze.clear();
    if (zeilen.isEmpty())
        return false;
    // The header decides which column feeds which field; other names are ignored.
    enum Feld { kPfad, kJahr, kDatum, kTitel, kGefunden, kKeins };
    const QStringList kopf = zeilen.first().split(QLatin1Char('\t'));
    QVector<int> spalten;
    bool mitPfad = false;
    QVector<bool> vergeben(kKeins, false);
    for (const QString &name : kopf) {
        int feld = kKeins;
        for (int f = 0; f < kKeins; ++f) {
            if (!vergeben[f] && TextGleich(name, Feldnamen().at(f))) {
                feld = f;
                vergeben[f] = true;
                break;
            }
        }
        mitPfad = mitPfad || feld == kPfad;
        spalten.append(feld);
    }
    if (!mitPfad)
        return false;

    saetze.reserve(zeilen.size() - 1);
    for (qsizetype z = 1; z < zeilen.size(); ++z) {
        const QString &zeile = zeilen.at(z);
        if (zeile.isEmpty())
            continue;
        QStringList werte = zeile.split(QLatin1Char('\t'));
        // Values missing at the end (an editor that stripped the trailing tab of the empty
        // Gefunden) are empty. Extra values are tolerated only when empty: a non-empty one
        // means a tab inside a value shifted the columns, and the record is skipped rather
        // than read into the wrong fields.
        if (werte.size() > spalten.size()) {
            const bool nurLeere = std::all_of(werte.cbegin() + spalten.size(), werte.cend(),
                [](const QString &w) { return w.isEmpty(); });
            if (!nurLeere)
                continue;
            werte.erase(werte.begin() + spalten.size(), werte.end());
        }
        TkelSuchSatz satz;
        bool gut = true;
        for (qsizetype i = 0; i < werte.size() && gut; ++i) {
            const QString &wert = werte.at(i);
            switch (spalten.at(i)) {
            case kPfad:
                satz.pfad = PfadLesen(wert);
                break;
            case kJahr:
                gut = wert.isEmpty() || GanzeZahl(wert, satz.jahr);
                break;
            case kDatum:
                if (!wert.isEmpty()) {
                    satz.datum = DatumLesen(wert);
                    gut = satz.datum.isValid();
                }
                break;
            case kTitel:
                satz.titel = wert;
                break;
            case kGefunden:
                gut = wert.isEmpty() || GanzeZahl(wert, satz.gefunden);
                break;
            default:
                break;
            }
        }
        if (!gut || !PfadUnbedenklich(satz.pfad))
            continue;
        Vorbereiten(satz);
        saetze.append(std::move(satz));
    }
    return true;
}

bool TkelSuchIndex::Laden(const QString &datei)
{
    if (!QFileInfo(datei).isFile())
        return false;
    QVector<TkelSuchSatz> saetze;
    if (!Dekodieren(TextdateiLesen(datei), saetze))
        return false;
    for (TkelSuchSatz &s : saetze)
        s.recId = naechsteId();
    emit UmbauBeginnt();
    m_saetze = std::move(saetze);
    emit UmbauEndet();
    return true;
}

void TkelSuchIndex::Speichern() const
{
    try {
        DateiAtomarSchreiben(IndexDatei(), Kodieren(m_saetze));
    } catch (const TkelFehler &fehler) {
        throw TkelIndexSpeicherFehler(fehler.text());
    }
}

// ---- Search -----------------------------------------------------------------------------

QStringList TkelSuchIndex::Begriffe(const QString &text)
{
    return AlleErsetzen(text, QStringLiteral(" "), QStringLiteral(";")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

int TkelSuchIndex::Treffer(const TkelSuchSatz &satz, const QStringList &grosseBegriffe)
{
    int n = 0;
    for (const QString &t : grosseBegriffe) {
        if (satz.titelGross.contains(t))
            ++n;
        if (satz.datumText.contains(t))
            ++n;
    }
    return n;
}

bool TkelSuchIndex::Suchen(const QString &text, TkelFortschritt &meter)
{
    QStringList begriffe = Begriffe(text);
    for (QString &b : begriffe)
        b = Vergleichsform(b);
    int fertig = 0;
    bool gestartet = false;
    {
        // A search over a few thousand records is over before a progress window could be
        // seen; the meter shows only when the walk takes longer than one report interval.
        TkelSchrittDrossel drossel(meter, m_intervall, [&] { meter.StartWarten(Anzahl(), true); });
        for (TkelSuchSatz &satz : m_saetze) {
            if (drossel.Abgebrochen())
                break;
            satz.gefunden = Treffer(satz, begriffe);
            ++fertig;
            drossel.Schritt();
        }
        gestartet = drossel.Gestartet();
    }
    // The last report may have been the user's cancel, after every record was counted.
    const bool vollstaendig = fertig == Anzahl() && !(gestartet && meter.Abgebrochen());
    if (gestartet)
        meter.Beenden(false);
    if (fertig > 0)
        emit GefundenGeaendert(0, fertig - 1);
    return vollstaendig;
}

// ---- Copies -----------------------------------------------------------------------------

int SuchtrefferKopieren(const TkelSuchIndex &index, TkelSuchKopie art, const QString &ziel, TkelFortschritt &meter)
{
    const QString grundpfad = index.Grundpfad();
    const QString t = MitSchraegstrich(ziel);
    meter.StartWarten(index.Anzahl(), true);
    // Durable copies put in place a batch at a time; a stop keeps every copy written before it.
    TkelKopierStapel stapel;
    try {
        TkelSchrittDrossel drossel(meter, index.Meldeintervall());
        for (const TkelSuchSatz &satz : index.Saetze()) {
            drossel.Schritt();
            if (drossel.Abgebrochen())
                break;
            if (satz.gefunden <= 0)
                continue;
            const QString quelle = grundpfad + satz.pfad + QLatin1Char('/');
            const QString datum = DatumMitTrenner(QStringLiteral("_"), satz.datum);
            QString d;
            switch (art) {
            case TkelSuchKopie::TitelAlsPfad:
                d = t + QString::number(satz.jahr) + QLatin1Char('/') + datum + QLatin1Char('_')
                    + Dateiname(satz.titel) + QLatin1Char('/');
                break;
            case TkelSuchKopie::AlbumStruktur:
                d = t + QString::number(satz.jahr) + QLatin1Char('/') + datum + QLatin1Char('/');
                break;
            case TkelSuchKopie::DatumNummer:
                d = t;
                break;
            }
            VerzeichnisErstellen(d, nullptr);
            if (art == TkelSuchKopie::AlbumStruktur)
                stapel.KopierenWennNeuer(TitelDateiPfad(quelle, kAlbumDat), d + kAlbumDat);
            const QStringList fotos = FotoListe(quelle);
            for (int i = 0; i < fotos.size(); ++i) {
                if (drossel.Abgebrochen())
                    break;
                const QString name = QFileInfo(fotos.at(i)).fileName();
                drossel.Caption(satz.datumText + QLatin1Char(' ') + name);
                const QString zielName = art == TkelSuchKopie::DatumNummer
                    ? datum + QLatin1Char('_') + Zweistellig(i) + QStringLiteral(".jpg")
                    : name;
                stapel.KopierenWennNeuer(fotos.at(i), d + zielName);
            }
        }
        stapel.Abschliessen();
    } catch (...) {
        meter.Beenden(false);
        throw;
    }
    meter.Beenden(false);
    return stapel.Eingesetzt();
}
