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

#include <QCollatorSortKey>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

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
    try {
        emit UmbauBeginnt();
        m_saetze.clear();
        try {
            QStringList ordner;
            VerzeichnisseToItems(m_grundpfad, ordner);
            std::sort(ordner.begin(), ordner.end());
            TextSortieren(ordner);
            meter.NeustartWarten(int(ordner.size()));
            for (const QString &name : qAsConst(ordner)) {
                if (meter.Abgebrochen()) {
                    abgebrochen = true;
                    break;
                }
                const int jahr = Jahreszahl(name);
                if (jahr <= 0) {
                    meter.SchrittMitTitel(name + QStringLiteral(" wird ignoriert."));
                    continue;
                }
                meter.SchrittMitTitel(QString::number(jahr));
                AddYear(jahr);
            }
            abgebrochen = abgebrochen || meter.Abgebrochen();
            sortieren();
        } catch (...) {
            emit UmbauEndet();
            throw;
        }
        emit UmbauEndet();
        // A cancelled build is saved too: the years read so far are worth keeping.
        Speichern();
    } catch (...) {
        meter.Beenden(false);
        throw;
    }
    meter.Beenden(false);
    return !abgebrochen;
}

void TkelSuchIndex::AddYear(int jahr)
{
    const QString jahresOrdner = m_grundpfad + QString::number(jahr) + QLatin1Char('/');
    QStringList tage;
    VerzeichnisseToItems(jahresOrdner, tage);
    // Opening and reading each day's title store is most of a build and the days do not depend
    // on one another, so they are read on all cores.
    QVector<TkelSuchSatz> neu = QtConcurrent::blockingMapped<QVector<TkelSuchSatz>>(
        tage, [jahr, &jahresOrdner](const QString &name) {
            TkelSuchSatz satz;
            satz.jahr = jahr;
            satz.datum = Tagesdatum(name);
            if (!satz.datum.isValid())
                satz.datum = JahresAnfang(jahr);
            satz.pfad = QString::number(jahr) + QLatin1Char('/') + name;
            satz.titel = TitelKappen(AlbumTitelLesen(jahresOrdner + name));
            if (TextGleich(TrimBlanks(satz.titel), kOhneTitel))
                satz.titel = name;
            Vorbereiten(satz);
            return satz;
        });
    // Left to QVector's own growth: reserving the exact size per year copied all earlier years again.
    for (TkelSuchSatz &satz : neu) {
        satz.recId = naechsteId();
        m_saetze.append(std::move(satz));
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
    const QChar tab(QLatin1Char('\t'));
    for (const TkelSuchSatz &s : saetze) {
        zeilen.append(Feldwert(s.pfad) + tab + QString::number(s.jahr) + tab + DatumText(s.datum) + tab
            + Feldwert(s.titel) + tab + (s.gefunden < 0 ? QString() : QString::number(s.gefunden)));
    }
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
