#pragma once

#include "framework/ke7_error.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class TkelFortschritt;

// The title search's index: one record per day folder of the archive with its path, year,
// date and title, and the hit count of the last search. It is a cache of the folder tree,
// kept in memory while the search window lives and stored between runs in
// kelAlbumDatenbank.mem in the base folder. Nothing here knows about widgets; the grid
// shows the records through TkelSuchModell.

// The index file in the base folder.
inline constexpr QLatin1String kIndexDateiName("kelAlbumDatenbank.mem");
// The longest title the index keeps (longer ones are cut).
inline constexpr int kTitelBreite = 255;

struct TkelSuchSatz {
    qint64 recId = 0; // identity in this run; neither shown nor stored
    QString pfad; // year folder + '/' + day folder, relative to the base folder
    int jahr = 0;
    QDate datum; // no date when the file left it empty
    QString titel;
    int gefunden = -1; // hit count of the last search; -1 while empty

    // What the search compares, prepared once per record: the title in capitals and the
    // date as dd.MM.yyyy.
    QString titelGross;
    QString datumText;
};

// Writing the index file failed; the index in memory is complete and usable.
class TkelIndexSpeicherFehler : public TkelFehler
{
public:
    using TkelFehler::TkelFehler;
};

// Reports a long walk to a progress meter without letting the meter dominate it: steps and
// the caption are passed on at most every `intervallMs` milliseconds (0: every step), the
// rest when the walk ends. Cancelling is noticed at the next report.
class TkelSchrittDrossel
{
public:
    TkelSchrittDrossel(TkelFortschritt &meter, int intervallMs);
    // With `starten`, the meter is started only at the first report: a walk that ends within
    // the interval never shows it. Gestartet() tells whether it was.
    TkelSchrittDrossel(TkelFortschritt &meter, int intervallMs, std::function<void()> starten);
    bool Gestartet() const { return m_gestartet; }
    // Reports what is still pending.
    ~TkelSchrittDrossel();
    void Schritt();
    void Caption(const QString &text);
    bool Abgebrochen() const;
    void Melden();

private:
    TkelFortschritt &m_meter;
    int m_intervall;
    int m_offen = 0;
    QString m_caption;
    bool m_captionOffen = false;
    QElapsedTimer m_uhr;
    std::function<void()> m_starten;
    bool m_gestartet = true;
};

class TkelSuchIndex : public QObject
{
    Q_OBJECT
public:
    explicit TkelSuchIndex(QObject *parent = nullptr);

    enum class Oeffnen { Unveraendert, Geladen, Aufgebaut };

    const QVector<TkelSuchSatz> &Saetze() const { return m_saetze; }
    int Anzahl() const { return int(m_saetze.size()); }
    // The base folder of the index (with trailing '/'); empty until the first OpenIndex.
    QString Grundpfad() const { return m_grundpfad; }
    QString IndexDatei() const;
    // Milliseconds between progress reports of the long walks (tests use 0).
    int Meldeintervall() const { return m_intervall; }
    void setMeldeintervall(int ms) { m_intervall = ms; }

    // Same base folder as last time: nothing. Otherwise the index file of `grundpfad` is
    // loaded, or, when there is none or it is no index, the index is built and saved. The
    // base folder counts as remembered only once its index is in memory, so a file that
    // could not be read is tried again next time. A save that fails throws
    // TkelIndexSpeicherFehler after the index is complete; a read that fails TkelFehler.
    Oeffnen OpenIndex(const QString &grundpfad, TkelFortschritt &meter);
    // Every year folder of the base folder again, sorted, then saved (also after a cancel,
    // with the years read so far). False when cancelled.
    bool BuildIndex(TkelFortschritt &meter);
    // The records of one year replaced from its folder, sorted and saved.
    void RefreshYear(int jahr);
    // Appends one record per day folder of base folder + year (unsorted).
    void AddYear(int jahr);

    // Loads the file; false (the index unchanged) when it is missing or its first line
    // names no Pfad column. Lines that are no sound record are skipped.
    bool Laden(const QString &datei);
    // Writes the file atomically; TkelIndexSpeicherFehler on failure.
    void Speichern() const;

    // Counts the hits of the search text in every record, first to last, until the meter
    // is cancelled (the rest keep their counts). True when every record was counted.
    bool Suchen(const QString &text, TkelFortschritt &meter);

    // The search terms of a text: pieces between blanks and ";", empty ones skipped.
    static QStringList Begriffe(const QString &text);
    // Number of (term, field) pairs that match: each term in the title and in the date.
    // The terms must be in capitals (Grossbuchstaben).
    static int Treffer(const TkelSuchSatz &satz, const QStringList &grosseBegriffe);

    // The file format: header line and one line per record, encoded as the program's text
    // files (Windows-1252 or UTF-8 with BOM, CR LF).
    static QByteArray Kodieren(const QVector<TkelSuchSatz> &saetze);
    // The records of the file's lines; false when the first line names no Pfad column. Values
    // missing at the end of a line are empty, extra empty ones are ignored; a line with extra
    // values that are not empty, or whose Pfad names no year and day folder, is skipped. A
    // backslash is a separator only in a Pfad without '/' (written on Windows).
    static bool Dekodieren(const QStringList &zeilen, QVector<TkelSuchSatz> &saetze);

    // Empties the index without touching the file or the remembered base folder.
    void Leeren();
    // For tests and the model: a record as the builders make it.
    static void Vorbereiten(TkelSuchSatz &satz);

signals:
    // Around every change of the record set (the grid stops updating in between).
    void UmbauBeginnt();
    void UmbauEndet();
    // The counts of records [von, bis] changed.
    void GefundenGeaendert(int von, int bis);

private:
    void sortieren();
    qint64 naechsteId() { return ++m_letzteId; }

    QVector<TkelSuchSatz> m_saetze;
    QString m_grundpfad;
    qint64 m_letzteId = 0;
    int m_intervall = 50;
};

// How the copy actions name their targets.
enum class TkelSuchKopie {
    TitelAlsPfad, // T/Jahr/yyyy_MM_dd_Titel/name
    AlbumStruktur, // T/Jahr/yyyy_MM_dd/name, with Album.dat
    DatumNummer, // T/yyyy_MM_dd_NN.jpg
};

// Copies the photos of every record with hits (all records, not only the shown ones) into
// `ziel` (with trailing '/') under the naming scheme, each file only when it is new or
// newer than its target. The copies are durable and put in place a batch at a time
// (TkelKopierStapel). Stops after the current file when the meter is cancelled, keeping every
// copy written before; a failed copy throws TkelFehler, and the copies before it keep their
// names. The meter is started and always ended here. Returns the number of files copied.
int SuchtrefferKopieren(const TkelSuchIndex &index, TkelSuchKopie art, const QString &ziel, TkelFortschritt &meter);
