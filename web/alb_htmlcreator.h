#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;
class TkelFortschritt;
class TkelUiServices;

// Mirrors the archive into a web folder: a start page with one tile per year, a page per
// year with one row per day, and a page per day built from the three snippet files, with
// every photo as a picture of at most 1280 x 1280 and a thumbnail of at most 80 x 80 pixels.
// Pages and tiles are written on every run; pictures only when they were not made from the
// photo now at their place in its current state.
//
// Which photo each picture of a day was made from (path relative to the base folder, size,
// modification time to the nanosecond, inode and change time, and how it was made) is
// recorded in the hidden file ".kelalbum_bilder" in the day's web folder. The up-to-date test
// asks that record instead of comparing file times, so a photo inserted, deleted, renamed or
// replaced within a day, or one with odd seconds, gives the right pictures; and a picture is
// remade after a run that was cancelled or killed while making it, because the record forgets
// a number before its picture is replaced. The record also marks the day folder as the run's
// own: a day or year that is gone from the title store is removed from the web folder only
// where such a record (or a page of ours) says the run made it.
//
// A day page lists exactly the photos whose pictures are finished: a photo that cannot be
// read gets no entry (and is named in the summary), a cancel leaves the photos not made out.
// A picture that cannot be written (full disk, read-only folder) ends the run with the reason.
// The start page is written last and links only to the year pages that exist then.
//
// Each photo is decoded once for both sizes, by a pool of worker threads, while this thread
// writes the pages and steps the meter.

// One line of a day's record: what picture k was made from.
struct TbildStand
{
    QString pfad; // relative to the base folder ('/'); absolute in a record of the first format
    qint64 groesse = -1;
    qint64 zeitNs = 0; // modification time
    qint64 inode = 0;
    qint64 aenderungNs = 0; // change time (status change: a replace or rename gives a new one)
    bool aufrecht = false; // made upright after the photo's EXIF orientation
    bool altesFormat = false; // from a record of the first format: no inode, change time or making
    bool operator==(const TbildStand &o) const
    {
        return pfad == o.pfad && groesse == o.groesse && zeitNs == o.zeitNs && inode == o.inode
            && aenderungNs == o.aenderungNs && aufrecht == o.aufrecht && altesFormat == o.altesFormat;
    }
};
using TbildListe = QHash<int, TbildStand>;

// The record's bytes, read leniently: lines that are not understood are left out (their
// pictures are then made again); a file of another kind gives an empty list.
TbildListe BilderlisteLesen(const QByteArray &bytes);
// The record in the current format, numbers ascending. Tabs, line ends and backslashes in a
// path are escaped, so every name reads back as itself.
QByteArray BilderlisteKodieren(const TbildListe &liste);

// What one run did.
struct TveroeffentlichungsErgebnis
{
    int tage = 0; // day pages written
    int bilderNeu = 0; // photos whose picture and thumbnail were made
    int bilderGleich = 0; // photos whose pictures were left as they were
    QStringList ausgelassen; // photos that could not be read (relative to the base folder)
    bool abgebrochen = false;
};

class Tdm_HTMLCreator
{
public:
    Tdm_HTMLCreator(TkelUiServices &ui, TkelFortschritt &fortschritt);
    ~Tdm_HTMLCreator();

    // Publishes the year `jahr` (or every year when blank) of the title store `verzeichnisDat`
    // (the base folder's Verzeichnis.dat) from the base folder `grundpfad` into `webOrdner`.
    // A missing title store is reported and nothing is written. Write errors of pages and
    // a missing snippet file throw TkelFehler after the meter has been ended.
    void Veroeffentlichen(const QString &verzeichnisDat, const QString &projekt, const QString &webOrdner,
        const QString &grundpfad, const QString &jahr);

    // Receives the summary at the end of a run that was not ended by an error: days and
    // pictures written, pictures left as they were, the photos left out. The main window
    // shows it.
    std::function<void(const QString &)> Bericht;
    // The counts of the last run (also of one ended by an error, as far as it came).
    const TveroeffentlichungsErgebnis &Ergebnis() const { return m_ergebnis; }
    // The summary text for a run's counts.
    static QString Zusammenfassung(const TveroeffentlichungsErgebnis &ergebnis);

    // The snippet files; by default in the shipped folder "malihu".
    QString obenDatei, bildDatei, untenDatei;
    // The name in the pages' footer: the program file's name without folder and extension.
    QString programmName;
    // Worker threads making pictures; 0 makes them on this thread, one after the other.
    void setThreads(int anzahl);

    // Photos decoded since construction.
    int Dekodiert() const { return m_dekodiert.load(); }

    // The snippets and the files copied into the web folder, with their shipped names.
    static QStringList Kopierdateien();

private:
    struct Lauf;
    void startseiteSchreiben(Lauf &lauf);
    void jahresseiteSchreiben(Lauf &lauf, const QString &jahr);
    void tagesseiteSchreiben(Lauf &lauf, const QString &jahr, const QString &tag, const QString &te);

    TkelUiServices &m_ui;
    TkelFortschritt &m_fortschritt;
    std::unique_ptr<QThreadPool> m_pool;
    std::atomic<int> m_dekodiert { 0 };
    int m_threads = 1;
    TveroeffentlichungsErgebnis m_ergebnis;
};
